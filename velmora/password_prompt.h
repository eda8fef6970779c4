// A new committee member's password as `velmora serve add-member` reads
// it: typed twice on a terminal without being shown, or one line from
// standard input when that is no terminal (a script's pipe).
#pragma once

#include <optional>
#include <string>

namespace velmora {

// The password, or nothing with *problem saying why (the two differ, the
// input ended, or `problemOf` refused the first one typed, before it is
// asked for again).
using PasswordCheck = std::optional<std::string> (*)(const std::string& password);
std::optional<std::string> ReadNewPassword(std::string* problem, PasswordCheck problemOf);

}  // namespace velmora
