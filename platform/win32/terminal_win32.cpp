/*
 * Lets a console program take its arguments and show its output as UTF-8, and tells whether
 * standard error goes to a console.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/disk_folders.h"
#include "platform/terminal.h"
#include "platform/win32/wide_text.h"

namespace velmora {

// A console, not a file or a pipe (GetConsoleMode fails for those).
bool StandardErrorIsConsole() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Only when the wide command line cannot be split are the runtime's own argv bytes used,
  // unconverted.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int at = 0; at < count; ++at) arguments.push_back(Utf8FromWide(wide[at]));
  ::LocalFree(wide);
  return arguments;
}

void ShowUtf8OnConsole() { ::SetConsoleOutputCP(CP_UTF8); }

}  // namespace velmora
