/*
 * Covers the terminal needs of POSIX with a descriptor test, passing arguments and output through
 * without conversion.
 */
#include <unistd.h>

#include "platform/disk_folders.h"
#include "platform/terminal.h"

namespace velmora {

bool StandardErrorIsConsole() { return ::isatty(STDERR_FILENO) == 1; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void ShowUtf8OnConsole() {}

}  // namespace velmora
