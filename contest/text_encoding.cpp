/*
 * Converts text between UTF-8 and two single-byte code pages by way of Unicode character numbers.
 * SequenceAt is the one decoder: the validity check, the repair of broken UTF-8 and the way back
 * to Windows-1251 all step through a text with it. The two tables give the characters of the upper
 * 128 bytes, and AppendUtf8 writes a character out again. No state is kept between calls, and bad
 * input leads to replacement characters instead of an error.
 */
#include "contest/text_encoding.h"

#include <array>
#include <cstdint>

#include "contest/ascii.h"

namespace velmora {
namespace {

using UpperHalf = std::array<char16_t, 128>;  // the characters of bytes 0x80 to 0xFF

// Indexed by byte minus 0x80, so the order of the entries is the mapping itself. Utf8ToCp1251
// searches the same table backwards. The one undefined byte, 0x98, holds 0xFFFD.
constexpr UpperHalf kCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Same indexing as kCp1251; the undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D hold 0xFFFD.
constexpr UpperHalf kCp1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr char32_t kReplacement = 0xFFFD;

// Writes one to four bytes by the size of `c`: U+0418 gives 0xC0 | 0x10 and 0x80 | 0x18, that is
// D0 98. It does not check for surrogates or values past U+10FFFF; the callers pass only table
// entries, kReplacement or what SequenceAt accepted.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The length of the valid UTF-8 sequence at `at` and its character; 0 when
// no valid sequence starts there (overlong forms and surrogates are not).
std::size_t SequenceAt(std::string_view text, std::size_t at, char32_t* character) {
  // The first byte is read before any length check, so `at` must lie inside the text.
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(text[at + n]); };
  const unsigned char first = byte(0);
  if (first < 0x80) {
    *character = first;
    return 1;
  }
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  // C0 and C1 could only start overlong forms, and F5 and above only characters past U+10FFFF, so
  // neither is accepted as a first byte; nor is a stray continuation byte, 80 to BF.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, c = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, c = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, c = first & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this test also keeps the loop below from
  // reading past the end.
  if (at + length > text.size()) return 0;
  for (std::size_t n = 1; n < length; ++n) {
    if ((byte(n) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(n) & 0x3F);
  }
  // The first byte alone does not rule out every bad form: E0 9F BF decodes to 0x7FF, which is
  // below the 0x800 a three-byte form must reach, and F4 90 80 80 gives 0x110000.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *character = c;
  return length;
}

}  // namespace

std::optional<TextEncoding> TextEncodingNamed(std::string_view name) {
  const std::string upper = AsciiUpper(name);
  if (upper == "CP1251" || upper == "WINDOWS-1251") return TextEncoding::kCp1251;
  if (upper == "CP1252" || upper == "WINDOWS-1252") return TextEncoding::kCp1252;
  if (upper == "UTF-8" || upper == "UTF8") return TextEncoding::kUtf8;
  return std::nullopt;
}

// An empty text is valid, and so is pure ASCII, which ToUtf8 therefore returns unchanged whatever
// the fallback.
bool IsValidUtf8(std::string_view text) {
  char32_t ignored = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceAt(text, at, &ignored);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string ToUtf8(std::string_view text, TextEncoding fallback) {
  // The choice is made for the whole text. With a code page as fallback, one invalid byte makes
  // every upper byte a code page character: D0 98 FF under kCp1251 becomes three characters,
  // although D0 98 alone would have stayed one.
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (fallback == TextEncoding::kUtf8) {
      char32_t c = 0;
      const std::size_t length = SequenceAt(text, at, &c);
      // Only one byte is skipped after a failure, so a valid sequence right behind a broken one is
      // still found.
      AppendUtf8(out, length == 0 ? kReplacement : c);
      at += length == 0 ? 1 : length;
      continue;
    }
    // kUtf8 has already left through the `continue`, so what is not kCp1251 here is kCp1252.
    const UpperHalf& table = fallback == TextEncoding::kCp1251 ? kCp1251 : kCp1252;
    AppendUtf8(out, byte < 0x80 ? char32_t{byte} : char32_t{table[byte - 0x80]});
    ++at;
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const std::size_t length = SequenceAt(text, at, &c);
    at += length == 0 ? 1 : length;
    if (length == 0) {
      out.push_back('?');
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char found = '?';
      // A linear search for the byte whose entry is `c`: U+0418 stands at index 72, giving 0x80 +
      // 72 = 0xC8. U+FFFD is excluded because the table uses it for the undefined byte 0x98;
      // without that test a replacement character would turn into this byte instead of "?".
      for (std::size_t n = 0; n < kCp1251.size(); ++n) {
        if (kCp1251[n] == c && c != kReplacement) found = static_cast<char>(0x80 + n);
      }
      out.push_back(found);
    }
  }
  return out;
}

}  // namespace velmora
