#include "logs/not_a_log.h"

#include <cstddef>

#include "contest/ascii.h"

namespace velmora {
namespace {

// Where `word` stands in `text` from `from` on, in any case; npos if nowhere.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
  for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
    std::size_t same = 0;
    while (same < word.size() && AsciiUpper(text[at + same]) == word[same]) ++same;
    if (same == word.size()) return at;
  }
  return std::string_view::npos;
}

bool IsNamePart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::optional<std::string> KindOfNonLog(std::string_view bytes) {
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) return "empty file";
  if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06")) return "a zip archive";
  if (bytes.starts_with("%PDF")) return "a PDF document";
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return "a Word or Excel document";
  if (bytes.starts_with("{\\rtf")) return "a word-processor document (RTF)";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return "UTF-16 text";
  // Text has no NUL and few other control characters; a log has none but
  // tabs, line ends and the odd form feed or end-of-file mark.
  const std::string_view head = bytes.substr(0, 65536);
  std::size_t controls = 0;
  for (const char c : head) {
    if (c == '\0') return "binary data";
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\x1A') ++controls;
  }
  if (controls * 20 > head.size()) return "binary data";
  return std::nullopt;
}

std::optional<std::string> UnendedAdifRecords(std::string_view bytes) {
  std::size_t body = FindNoCase(bytes, "<EOH>");
  body = body == std::string_view::npos ? 0 : body + 5;
  if (FindNoCase(bytes, "EOR>", body) != std::string_view::npos) return std::nullopt;
  // A record begins where its CALL field does, with or without its "<".
  std::size_t begun = 0;
  for (std::size_t at = FindNoCase(bytes, "CALL:", body); at != std::string_view::npos;
       at = FindNoCase(bytes, "CALL:", at + 5)) {
    if (at == 0 || !IsNamePart(bytes[at - 1])) ++begun;
  }
  if (begun == 0) return std::nullopt;
  return std::to_string(begun) + (begun == 1 ? " QSO record begins" : " QSO records begin") +
         " but none ends with <EOR>";
}

}  // namespace velmora
