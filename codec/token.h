// Secrets the robot hands out (a desk session, a form's CSRF token, a held
// upload's key): fresh randomness from the system's generator, through
// libsodium, and a comparison that takes as long wherever two texts differ.
//
//   std::string token = RandomToken();      // 64 hexadecimal digits
//   if (SameToken(sent, kept)) ...
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// 64 hexadecimal digits of fresh randomness (32 bytes).
std::string RandomToken();

// Compares in a time that does not depend on where the texts differ; false
// for texts of different lengths and for empty ones.
bool SameToken(std::string_view a, std::string_view b);

}  // namespace velmora
