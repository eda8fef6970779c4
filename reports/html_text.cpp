/*
 * Turns arbitrary bytes into text that fits HTML or a URL, in one pass over the input. EscapeHtml
 * asks Utf8SequenceLength about each non-ASCII byte it comes to, and either copies the whole
 * sequence or replaces that one byte. Its result must not be escaped again, or a reader would see
 * the character references themselves.
 */
#include "reports/html_text.h"

#include <cstddef>

namespace velmora {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  // The cast matters where char is signed: 0xC2 would compare as a negative number and miss every
  // range. `text` must hold at least one byte.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut off at the end gives 0 and nothing is read past
  // it.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t at = 2; at < length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text.substr(at));
      if (length == 0) {
        escaped += "\xEF\xBF\xBD";
        // Only one byte is skipped, so what follows is judged afresh: 0xCF before < gives U+FFFD
        // and then &lt;.
        ++at;
      } else {
        escaped.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    ++at;
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      case '\t':
      case '\n': escaped += c; break;
      default:
        if (byte >= 0x20 && byte != 0x7F) escaped += c;
    }
  }
  return escaped;
}

std::string UrlPathOf(std::string_view fileName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path;
  for (const char c : fileName) {
    // Unsigned, so that byte >> 4 stays within 0 to 15: a slash, 0x2F, becomes %2F.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (plain) {
      path += c;
    } else {
      path += '%';
      path += kHex[byte >> 4];
      path += kHex[byte & 0x0F];
    }
  }
  return path;
}

}  // namespace velmora
