// A password typed at a terminal: whether standard input is one, and its
// echo off while the password is read. POSIX only: the commands that ask
// for a password are the robot's, not built for Windows.
//
//   if (StandardInputIsTerminal()) {
//     HiddenInput hidden;                 // echo off until it goes
//     std::getline(std::cin, password);
//   }
#pragma once

#include <memory>

namespace velmora {

// True when standard input is a terminal (a person typing), false for a
// pipe, a file or nothing.
[[nodiscard]] bool StandardInputIsTerminal();

// Turns the terminal's echo off for its life and back on when it goes.
// Does nothing where standard input is no terminal.
class HiddenInput {
 public:
  HiddenInput();
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;
  ~HiddenInput();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;  // the terminal's settings before; null when nothing was changed
};

}  // namespace velmora
