/*
 * Makes hexadecimal tokens from random bytes and compares two texts in constant time, starting
 * libsodium before either uses it.
 */
#include "codec/token.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace velmora {
namespace {

void StartSodium() {
  // Safe to call from any thread, any number of times.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string RandomToken() {
  StartSodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Two digits for each of the 32 bytes, plus the terminating zero sodium_bin2hex writes: 65
  // characters.
  std::array<char, 2 * 32 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return hex.data();
}

bool SameToken(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  StartSodium();
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace velmora
