// Whether a text is an e-mail address the robot may send a receipt to: the
// plain "local@domain" form of RFC 5321 in ASCII, nothing more (no display
// name, no comments, no quoted local part), so that an address taken from a
// form or a log's header can go into an SMTP command and a mail header as it
// is.
//
//   if (IsMailAddress(check.email)) entry.mailTo = check.email;
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

inline constexpr std::size_t kLongestMailAddress = 254;

bool IsMailAddress(std::string_view text);

}  // namespace velmora
