// The contest's callsign rules in one place: the normal form calls are
// compared in, the station's own call inside a call with "/" parts, the
// parts that say how a station operates, what a callsign looks like, and
// which two calls are one slip of the key apart.
//
//   NormalCall(" ua3xyz/p ");          // "UA3XYZ/P"
//   BaseCall("DL/UA3ABC/P");           // "UA3ABC"
//   IsOperatingSuffix("QRP");          // true: it says how, not where
//   CallsAreClose("UA3ABC", "UA3ACB"); // true: two neighbours swapped
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// `call` upper-cased and without blanks (space, tab, CR, LF) at either end.
std::string NormalCall(std::string_view call);

// The station's own call in a call with "/" parts: the longest part
// ("DL/UA3ABC/P" gives "UA3ABC"); the call itself without "/".
std::string_view BaseCall(std::string_view call);

// A part after a "/" that says how a station operates (portable, mobile,
// low power, ...), not where.
bool IsOperatingSuffix(std::string_view part);

// Capital letters and digits with at least one of each and a digit after
// the first character, 3 to 12 long, parts joined by "/": what a callsign
// looks like. Expects the normal form.
bool LooksLikeCallsign(std::string_view call);

// True when `a` and `b` differ by one character changed, added or dropped,
// or by two neighbours swapped.
bool CallsAreClose(std::string_view a, std::string_view b);

}  // namespace velmora
