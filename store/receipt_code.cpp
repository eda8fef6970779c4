/*
 * Makes receipt codes from random bytes, five bits to a letter, and checks whether a text has that
 * form.
 */
#include "store/receipt_code.h"

#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>

namespace velmora {
namespace {

// Crockford's base 32: no I, L, O or U to misread.
constexpr std::string_view kLetters = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

}  // namespace

std::string NewReceiptCode() {
  unsigned char random[10];
  // RAND_bytes returns 1 on success; anything else must not become a code.
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("the system's random generator failed");
  std::string code;
  std::uint32_t bits = 0;
  int held = 0;
  for (const unsigned char byte : random) {
    bits = (bits << 8) | byte;
    held += 8;
    while (held >= 5) {
      // Lengths 4, 9 and 14 get a dash: 80 bits make 16 letters, 19 characters in all.
      if (code.size() % 5 == 4) code += '-';
      held -= 5;
      code += kLetters[(bits >> held) & 31];
    }
  }
  return code;
}

bool IsReceiptCode(std::string_view text) {
  if (text.size() != 19) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at % 5 == 4 ? text[at] != '-' : kLetters.find(text[at]) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace velmora
