#include <windows.h>

#include "platform/terminal.h"

namespace velmora {

// A console, not a file or a pipe (GetConsoleMode fails for those).
bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace velmora
