// The committee's passwords, through libsodium: a password is kept only as
// a slow salted hash (Argon2id, libsodium's interactive limits: about 64 MB
// and a tenth of a second a check). The desk's tokens are codec/token.h's.
//
//   std::string hash = HashPassword("correct horse");   // "$argon2id$v=19$m=65536,..."
//   PasswordMatches(hash, typed);
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Throws std::runtime_error when the machine cannot spare the memory.
std::string HashPassword(std::string_view password);

// False for a wrong password and for a hash that is none.
bool PasswordMatches(std::string_view hash, std::string_view password);

}  // namespace velmora
