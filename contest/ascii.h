// ASCII case for the names files and protocols spell in either case (ADIF
// field names, Cabrillo tags, file names, callsigns): only a-z change, so
// texts in any code page keep their other bytes.
//
//   AsciiUpper("ua3xyz/p");              // "UA3XYZ/P"
//   EqualsIgnoringCase("<eor>", "<EOR>");  // true
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace velmora {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace velmora
