// The command line and the console of a command-line program, set up once
// in its main(): arguments and output are UTF-8 on every system.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The program's arguments in UTF-8: on Windows read again from the wide
// command line (the narrow `argv` holds only what the PC's code page can);
// elsewhere `argv` as it is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes the console show UTF-8 output as text (Windows); nothing elsewhere.
void ShowUtf8OnConsole();

}  // namespace velmora
