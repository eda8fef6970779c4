// The input of fuzz_plugin_calls read as a script of host calls, so the seed
// inputs stay readable and the dictionary's words (modes, bands, calls, odd
// numbers) are what the fuzzer splices in:
//
//   R 0|UA3XYZ|40973.3,0|40974.3,0|UA
//   A UA3XYZ|UA3ABC|now,0|3510000|CW|599|599|001|002|UA||80
//
// One call a line: an operation letter, a blank that may be left out, then
// fields separated by '|'. A '^'
// takes the next byte as it is, except "^n" (LF), "^r" (CR) and "^0" (NUL),
// so a field can hold any byte. HostArguments turns the fields into the
// host's arguments:
//
//   text  "~" is a null pointer; "*<n>*<pattern>" is the pattern repeated to
//         n bytes (at most 100 KB, and a few MB per input); anything else is
//         the text itself
//   time  "~" is a null pointer; otherwise "<days>,<status>,<padding>": the
//         day count as strtod reads it ("nan", "-inf", "1e308", "0x1p-1074")
//         or "now" with an optional offset in minutes ("now-30"), then any
//         status and padding as integers
//   number as strtoll / strtoull / strtod read it, wrapped to the type
//
// A missing field reads as an empty one.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "contest/date_time.h"

namespace velmora::fuzz {

struct ScriptLine {
  char operation = 0;
  std::vector<std::string> fields;

  // The field at `index`, or an empty one.
  const std::string& Field(std::size_t index) const;
};

// At most `maxLines` lines; empty lines are skipped.
std::vector<ScriptLine> ReadScript(std::string_view input, std::size_t maxLines);

// Arguments built from fields. Every pointer handed out stays valid until
// Release(); long texts draw on a budget that lasts for the whole input.
class HostArguments {
 public:
  static constexpr std::size_t kLongTextLimit = 100 * 1024;

  explicit HostArguments(std::size_t longTextBudget) : longTextBudget_(longTextBudget) {}

  const char* Text(const std::string& field);
  DateTime* Time(const std::string& field);
  static int Int(const std::string& field);
  static unsigned Unsigned(const std::string& field);
  static double Double(const std::string& field);

  void Release();

 private:
  std::deque<std::string> texts_;
  std::deque<DateTime> times_;
  std::size_t longTextBudget_;
};

}  // namespace velmora::fuzz
