/*
 * Recognises files that are no log by their opening bytes and, for archives and old Office files,
 * by names found further inside. Text in UTF-16 passes that test and is converted to UTF-8 by a
 * separate function, which a caller runs next. The last function is for text already taken to be
 * ADIF: it counts the records that begin when none of them ends. They keep no state between calls.
 */
#include "logs/not_a_log.h"

#include <cstddef>
#include <cstdint>

#include "contest/ascii.h"

namespace velmora {
namespace {

// Where `word` stands in `text` from `from` on, in any case; npos if nowhere.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
  // Just the text is folded to upper case, so the word must be given in capitals or it will not be
  // found.
  for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
    std::size_t same = 0;
    while (same < word.size() && AsciiUpper(text[at + same]) == word[same]) ++same;
    if (same == word.size()) return at;
  }
  return std::string_view::npos;
}

// What an archive holds: Office's and LibreOffice's files are zip
// archives with their parts' names in the clear.
PhraseId KindOfZip(std::string_view bytes) {
  // Searching the first mebibyte bounds the work on a large archive; a name that first appears
  // later leaves it a plain zip archive.
  const std::string_view head = bytes.substr(0, 1 << 20);
  // An OpenDocument archive starts with an uncompressed entry called mimetype, so its name and its
  // content stand side by side.
  if (head.find("mimetypeapplication/vnd.oasis.opendocument") != std::string_view::npos) return PhraseId::kOpenDocument;
  if (head.find("word/") != std::string_view::npos) return PhraseId::kWordDocument;
  if (head.find("xl/") != std::string_view::npos) return PhraseId::kExcelWorkbook;
  return PhraseId::kZipArchive;
}

// An old Office file names its main stream in UTF-16.
PhraseId KindOfOldOffice(std::string_view bytes) {
  // Widens the name to UTF-16 with the low byte first: "Book" is searched as B, 0, o, 0, o, 0, k,
  // 0.
  auto holds = [bytes](std::string_view name) {
    std::string wide;
    for (const char c : name) {
      wide += c;
      wide += '\0';
    }
    return bytes.find(wide) != std::string_view::npos;
  };
  if (holds("WordDocument")) return PhraseId::kWordDocument;
  // The search is case-sensitive, so "Book" does not match within "Workbook" and needs its own
  // test.
  if (holds("Workbook") || holds("Book")) return PhraseId::kExcelWorkbook;
  return PhraseId::kWordOrExcelDocument;
}

bool IsNamePart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::optional<Phrase> KindOfNonLog(std::string_view bytes) {
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) return Phrase{PhraseId::kEmptyFile};
  if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06")) return Phrase{KindOfZip(bytes)};
  if (bytes.starts_with("%PDF")) return Phrase{PhraseId::kPdfDocument};
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return Phrase{KindOfOldOffice(bytes)};
  if (bytes.starts_with("{\\rtf")) return Phrase{PhraseId::kRtfDocument};
  // Must come before the NUL check, since plain Latin letters in UTF-16 have a zero as every
  // second byte.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return std::nullopt;  // decoded when read
  // Text has no NUL and few other control characters; a log has none but
  // tabs, line ends and the odd form feed or end-of-file mark.
  const std::string_view head = bytes.substr(0, 65536);
  std::size_t controls = 0;
  for (const char c : head) {
    if (c == '\0') return Phrase{PhraseId::kBinaryData};
    // Where char is signed, bytes from 0x80 up are negative and would count as controls; the cast
    // keeps accented and Cyrillic letters out of the count.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\x1A') ++controls;
  }
  // More than one control in twenty bytes is binary: in 100 bytes, 5 still pass and 6 do not.
  if (controls * 20 > head.size()) return Phrase{PhraseId::kBinaryData};
  return std::nullopt;
}

std::optional<std::string> DecodedUtf16(std::string_view bytes) {
  const bool little = bytes.starts_with("\xFF\xFE"), big = bytes.starts_with("\xFE\xFF");
  if (!little && !big) return std::nullopt;
  // Reads two bytes, so the caller must make sure that at + 1 is within the data.
  auto unit = [&](std::size_t at) -> std::uint32_t {
    const std::uint32_t first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
    return little ? first | (second << 8) : (first << 8) | second;
  };
  std::string text;
  text.reserve(bytes.size() / 2);
  auto append = [&text](std::uint32_t code) {
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (code >> 18));
      text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  };
  constexpr std::uint32_t kReplacement = 0xFFFD;
  for (std::size_t at = 2; at < bytes.size(); at += 2) {
    if (at + 1 >= bytes.size()) {
      append(kReplacement);  // half a unit at the end
      break;
    }
    const std::uint32_t code = unit(at);
    // A high surrogate needs a whole second unit after it, hence at + 3.
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
      const std::uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step skips the
        // low half, which would otherwise be read again as a stray one.
        append(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    // A surrogate without its partner is replaced alone; the unit after it is read normally on the
    // next turn.
    append(code >= 0xD800 && code < 0xE000 ? kReplacement : code);
  }
  return text;
}

std::optional<Phrase> UnendedAdifRecords(std::string_view bytes) {
  std::size_t body = FindNoCase(bytes, "<EOH>");
  // The 5 is the length of <EOH>. Without a header end the whole file is searched.
  body = body == std::string_view::npos ? 0 : body + 5;
  // Looked for without its "<", so an end mark that lost the bracket still counts, and one such
  // mark is enough to return nothing.
  if (FindNoCase(bytes, "EOR>", body) != std::string_view::npos) return std::nullopt;
  // A record begins where its CALL field does, with or without its "<".
  std::size_t begun = 0;
  for (std::size_t at = FindNoCase(bytes, "CALL:", body); at != std::string_view::npos;
       at = FindNoCase(bytes, "CALL:", at + 5)) {
    // Leaves out longer names that end in CALL, such as "MY_CALL:", since a name character stands
    // before the match.
    if (at == 0 || !IsNamePart(bytes[at - 1])) ++begun;
  }
  if (begun == 0) return std::nullopt;
  return Phrase{PhraseId::kAdifRecordsUnended, {std::to_string(begun)}};
}

}  // namespace velmora
