#include <unistd.h>

#include "platform/terminal.h"

namespace velmora {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace velmora
