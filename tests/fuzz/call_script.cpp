/*
 * Turns fuzzer bytes into lines of one operation and its fields, and those fields into arguments
 * for host calls. ReadScript splits and unescapes the input without rejecting any of it.
 * HostArguments then converts single fields and owns the texts and times it points to, so a caller
 * builds the arguments, makes the call and only then calls Release.
 */
#include "tests/fuzz/call_script.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace velmora::fuzz {
namespace {

// Day 25569 of the host's count is 1 January 1970.
double NowInDays() {
  using namespace std::chrono;
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  return 25569.0 + seconds / 86400.0;
}

// In "40973.3,0" part 1 is "0", and part 2 is empty because the commas run out.
std::string_view Part(std::string_view text, std::size_t index) {
  for (; index > 0; --index) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    text.remove_prefix(comma + 1);
  }
  return text.substr(0, text.find(','));
}

// Base 0 also reads hexadecimal and octal, so "0x10" is 16 and "010" is 8. Empty text gives 0, and
// 4294967297 wraps to 1.
std::int32_t Int32(std::string_view text) {
  return static_cast<std::int32_t>(std::strtoll(std::string(text).c_str(), nullptr, 0));
}

double Days(std::string_view text) {
  constexpr std::string_view kNow = "now";
  // "now-30" adds -30 / 1440, about -0.0208 days; a bare "now" leaves an empty offset, which reads
  // as 0.
  if (text.starts_with(kNow)) return NowInDays() + HostArguments::Double(std::string(text.substr(kNow.size()))) / 1440.0;
  return HostArguments::Double(std::string(text));
}

}  // namespace

const std::string& ScriptLine::Field(std::size_t index) const {
  static const std::string kMissing;
  return index < fields.size() ? fields[index] : kMissing;
}

std::vector<ScriptLine> ReadScript(std::string_view input, std::size_t maxLines) {
  std::vector<ScriptLine> lines;
  std::size_t at = 0;
  while (at < input.size() && lines.size() < maxLines) {
    if (input[at] == '\n') {
      ++at;
      continue;
    }
    ScriptLine line;
    line.operation = input[at++];
    if (at < input.size() && input[at] == ' ') ++at;
    // Gives every line at least one field, so back() below is always valid.
    line.fields.emplace_back();
    for (; at < input.size() && input[at] != '\n'; ++at) {
      const char c = input[at];
      if (c == '|') {
        line.fields.emplace_back();
      } else if (c == '^' && at + 1 < input.size()) {
        // Stepping over the escaped byte here hides it from the loop's own tests, so '^' before a
        // line break puts the break into the field. A '^' that ends the input is kept as it is.
        const char escaped = input[++at];
        line.fields.back().push_back(escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == '0' ? '\0' : escaped);
      } else {
        line.fields.back().push_back(c);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

const char* HostArguments::Text(const std::string& field) {
  if (field == "~") return nullptr;
  const auto star = field.find('*', 1);
  if (field.starts_with('*') && star != std::string::npos) {
    // An empty pattern could never grow to the wanted length, and the loop below would not end.
    const std::string pattern = star + 1 < field.size() ? field.substr(star + 1) : "x";
    const std::size_t wanted = std::strtoull(field.c_str() + 1, nullptr, 10);
    const std::size_t length = std::min({wanted, kLongTextLimit, longTextBudget_});
    longTextBudget_ -= length;
    // Doubled rather than appended pattern by pattern: a 100 KB text of "%"
    // would otherwise cost more than the calls it goes into.
    std::string& text = texts_.emplace_back(pattern);
    while (text.size() < length) text.append(text, 0, std::min(text.size(), length - text.size()));
    // Cuts a pattern longer than the wanted length: "*1*ab" gives "a". "*5*ab" grows from "ab" to
    // "abab" to "ababa" and needs no cut. Once the budget is used up the text is empty, not null.
    text.resize(length);
    return text.c_str();
  }
  return texts_.emplace_back(field).c_str();
}

DateTime* HostArguments::Time(const std::string& field) {
  if (field == "~") return nullptr;
  DateTime& time = times_.emplace_back();
  time.days = Days(Part(field, 0));
  // Not checked against the enumerators, so a script can pass a status that has no name.
  time.status = static_cast<DateTimeStatus>(Int32(Part(field, 1)));
  time.reserved = Int32(Part(field, 2));
  return &time;
}

int HostArguments::Int(const std::string& field) {
  return static_cast<int>(std::strtoll(field.c_str(), nullptr, 0));
}

unsigned HostArguments::Unsigned(const std::string& field) {
  return static_cast<unsigned>(std::strtoull(field.c_str(), nullptr, 0));
}

double HostArguments::Double(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

// Ends the life of every pointer handed out so far. The long-text budget is not refilled.
void HostArguments::Release() {
  texts_.clear();
  times_.clear();
}

}  // namespace velmora::fuzz
