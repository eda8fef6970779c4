// Text from a log on a web page: whatever a callsign, a name or a soapbox
// line holds, it reaches the page as text, never as markup or script, and
// the page stays valid UTF-8.
//
//   page += "<td>" + EscapeHtml(qso.call) + "</td>";
//   page += "<a href=\"" + EscapeHtml(UrlPathOf(fileName)) + "\">";
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// `text` for an element's content or a quoted attribute value: & < > " '
// become character references, control characters other than tab and line
// feed are dropped, and a byte that is not part of valid UTF-8 becomes
// U+FFFD, so a log in another code page cannot swallow the markup after it.
std::string EscapeHtml(std::string_view text);

// A file name as a relative URL: every byte but letters, digits, '.', '-'
// and '_' percent-encoded, so '#', '?' and '%' in a call stay part of the
// name.
std::string UrlPathOf(std::string_view fileName);

}  // namespace velmora
