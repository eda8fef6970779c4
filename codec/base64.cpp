#include "codec/base64.h"

#include <openssl/evp.h>

namespace velmora {

std::string ToBase64(std::string_view bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  // EVP_EncodeBlock takes an int length: a stored log is at most a few
  // megabytes, so large inputs go through in pieces of whole triples.
  constexpr std::size_t kPiece = 3 * (1 << 20);
  std::size_t written = 0;
  for (std::size_t from = 0; from < bytes.size(); from += kPiece) {
    const std::size_t length = std::min(kPiece, bytes.size() - from);
    written += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                        reinterpret_cast<const unsigned char*>(bytes.data() + from), static_cast<int>(length)));
  }
  text.resize(written);
  return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes(text.size() / 4 * 3, '\0');
  constexpr std::size_t kPiece = 4 * (1 << 20);
  std::size_t written = 0;
  for (std::size_t from = 0; from < text.size(); from += kPiece) {
    const std::size_t length = std::min(kPiece, text.size() - from);
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data() + written),
                        reinterpret_cast<const unsigned char*>(text.data() + from), static_cast<int>(length));
    if (decoded < 0) return std::nullopt;
    written += static_cast<std::size_t>(decoded);
  }
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  if (padding > written) return std::nullopt;
  bytes.resize(written - padding);
  return bytes;
}

}  // namespace velmora
