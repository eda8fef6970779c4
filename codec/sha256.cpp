/*
 * Hashes the bytes with OpenSSL in one call, throwing if that fails, and spells the digest as hex.
 */
#include "codec/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace velmora {

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int at = 0; at < length; ++at) {
    // The high half comes first: byte 0xba gives "b", then "a".
    hex += kHex[digest[at] >> 4];
    hex += kHex[digest[at] & 15];
  }
  return hex;
}

}  // namespace velmora
