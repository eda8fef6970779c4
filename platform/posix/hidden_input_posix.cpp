/*
 * Switches echo off through termios and restores the earlier settings on destruction.
 */
#include "platform/hidden_input.h"

#include <termios.h>
#include <unistd.h>

namespace velmora {

struct HiddenInput::Saved {
  termios settings{};
};

bool StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

HiddenInput::HiddenInput() {
  Saved before;
  if (::tcgetattr(STDIN_FILENO, &before.settings) != 0) return;
  termios hidden = before.settings;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) != 0) return;
  // Set only once the echo is off, so null tells the destructor to leave the terminal alone.
  saved_ = std::make_unique<Saved>(before);
}

HiddenInput::~HiddenInput() {
  if (saved_ == nullptr) return;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_->settings);
}

}  // namespace velmora
