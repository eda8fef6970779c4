/*
 * Prompts go to standard error, so a redirected standard output does not carry them.
 * ReadNewPassword picks the terminal or the pipe path and gets each line through Line, which
 * returns nothing once std::getline fails.
 */
#include "velmora/password_prompt.h"

#include <iostream>

#include "platform/hidden_input.h"

namespace velmora {
namespace {

std::optional<std::string> Line(const char* prompt, bool terminal) {
  if (terminal) std::cerr << prompt << std::flush;
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) std::cerr << "\n";
  if (!read) return std::nullopt;
  // Input with CRLF line ends leaves a "\r" after getline: "secret\r" becomes "secret".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> ReadNewPassword(std::string* problem, PasswordCheck problemOf) {
  const bool terminal = StandardInputIsTerminal();
  if (!terminal) {
    // problemOf is not called on this path, so the caller must check a piped password itself.
    std::optional<std::string> password = Line("", false);
    if (!password) *problem = "no password on standard input";
    return password;
  }
  // Lives until the function returns, so it spans both prompts.
  HiddenInput hidden;
  const std::optional<std::string> first = Line("Password: ", true);
  if (first && problemOf != nullptr) {
    if (std::optional<std::string> refused = problemOf(*first)) {
      *problem = std::move(*refused);
      return std::nullopt;
    }
  }
  const std::optional<std::string> second = first ? Line("Password again: ", true) : std::nullopt;
  if (!first || !second) {
    *problem = "the input ended before the password was typed twice";
    return std::nullopt;
  }
  if (*first != *second) {
    *problem = "the two passwords differ";
    return std::nullopt;
  }
  return first;
}

}  // namespace velmora
