/*
 * Small stateless text helpers; AppendFormatted measures its output first and then writes it
 * straight into the target string.
 */
#include "contest/text_format.h"

#include <cstdarg>
#include <cstdio>

#include "contest/ascii.h"

namespace velmora {

std::string_view TrimWhiteSpace(std::string_view text) { return Trimmed(text, kWhiteSpace); }

std::string WithoutControlCharacters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    // As a signed char, bytes from 0x80 up would be negative and be dropped, which would destroy
    // UTF-8 letters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) kept.push_back(c);
  }
  return kept;
}

std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement) {
  if (find.empty() || find == replacement) return std::string(source);
  std::string out;
  out.reserve(source.size());
  std::size_t at;
  // Matches do not overlap: "aa" to "b" in "aaa" gives "ba".
  while ((at = source.find(find)) != std::string_view::npos) {
    out.append(source.substr(0, at)).append(replacement);
    source.remove_prefix(at + find.size());
  }
  return out.append(source);
}

void AppendFormatted(std::string& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring call uses up `args`, so the second call needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const std::size_t at = text.size();
    // One byte more for the terminating null, cut off again below. The resize may move the buffer,
    // so no argument may point into `text`.
    text.resize(at + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data() + at, static_cast<std::size_t>(length) + 1, format, again);
    text.resize(at + static_cast<std::size_t>(length));
  }
  va_end(again);
}

}  // namespace velmora
