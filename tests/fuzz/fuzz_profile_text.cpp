// fuzz_profile_text: the INI text reader and updater of the platform layer.
// The input is five lines, then the INI text:
//
//   <section>
//   <key>
//   <value>
//   <another section>
//   <another key>
//   <INI text, any bytes>
//
// Section, key and value are first made plain (no line break, "[", "]" or
// "=" in a name, no blanks around any of them, no quotes around the value),
// as the plug-in's names and values are. Then a value that was set reads back
// unchanged, setting it again changes nothing, and every other key reads as
// before.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_text.h"
#include "tests/fuzz/require.h"

namespace velmora::fuzz {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view NextLine(std::string_view& input) {
  const auto end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

std::string Without(std::string_view text, std::string_view unwanted) {
  std::string kept;
  for (char c : text) {
    if (unwanted.find(c) == std::string_view::npos) kept.push_back(c);
  }
  return kept;
}

std::string TrimBlanks(std::string text) {
  text.erase(0, text.find_first_not_of(kBlanks));
  const auto last = text.find_last_not_of(kBlanks);
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string PlainName(std::string_view name) { return TrimBlanks(Without(name, "\r\n[]=")); }

std::string PlainValue(std::string_view value) {
  std::string plain = TrimBlanks(Without(value, "\r\n"));
  while (plain.size() >= 2 && plain.front() == '"' && plain.back() == '"') {
    plain = TrimBlanks(plain.substr(0, plain.size() - 1));
  }
  return plain;
}

// ASCII letters without regard to case, as the profile functions compare names.
bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using namespace velmora::fuzz;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view rawSection = NextLine(input);
  const std::string_view rawKey = NextLine(input);
  const std::string_view rawValue = NextLine(input);
  const std::string_view otherSection = NextLine(input);
  const std::string_view otherKey = NextLine(input);
  const std::string_view text = input;

  // Any names at all: only the sanitizers watch.
  (void)LookUpProfileText(text, rawSection, rawKey);
  (void)UpdateProfileText(text, rawSection, rawKey, rawValue);

  const std::string section = PlainName(rawSection);
  const std::string key = PlainName(rawKey);
  const std::string value = PlainValue(rawValue);
  const std::string updated = UpdateProfileText(text, section, key, value);
  Require(LookUpProfileText(updated, section, key) == value, "a value set reads back unchanged");
  Require(UpdateProfileText(updated, section, key, value) == updated, "setting a value again changes nothing");
  if (!(SameName(otherSection, section) && SameName(otherKey, key))) {
    Require(LookUpProfileText(updated, otherSection, otherKey) == LookUpProfileText(text, otherSection, otherKey),
            "every other key keeps its value");
  }
  return 0;
}
