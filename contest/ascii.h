// ASCII for the names files and protocols spell in either case (ADIF field
// names, Cabrillo tags, file names, callsigns), their digits and their
// blanks: only ASCII bytes are looked at, so texts in any code page keep
// their other bytes.
//
//   AsciiUpper("ua3xyz/p");                 // "UA3XYZ/P"
//   EqualsIgnoringCase("<eor>", "<EOR>");   // true
//   Trimmed(" 599\t", kSpaceAndTab);          // "599"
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

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpperAsciiLetter(char c) { return c >= 'A' && c <= 'Z'; }

// At least one character, and digits only.
inline bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit); }

// What each format counts as blank around a value.
inline constexpr std::string_view kSpaceAndTab = " \t";               // an ADIF or ADX value
inline constexpr std::string_view kLineBlanks = " \t\r\v\f";          // a Cabrillo line's fields
inline constexpr std::string_view kBlanksAndLineEnds = " \t\r\n";     // a country file's or a list's entries
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";        // C's isspace

// `text` without the bytes of `blanks` at either end.
inline std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace velmora
