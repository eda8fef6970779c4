// The committee's passwords and the desk's tokens, through libsodium: a
// password is kept only as a slow salted hash (Argon2id, libsodium's
// interactive limits: about 64 MB and a tenth of a second a check), and
// every token is 32 random bytes from the system's generator.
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

// 64 hexadecimal digits of fresh randomness: a session's token, a form's
// CSRF token.
std::string RandomToken();

// Compares in a time that does not depend on where the texts differ.
bool SameToken(std::string_view a, std::string_view b);

}  // namespace velmora
