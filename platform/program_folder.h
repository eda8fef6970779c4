// Where the running program lies, for the data files shipped beside it
// (velmora.exe finds its cty.dat there).
#pragma once

#include <string>

namespace velmora {

// The folder of the running program's file in UTF-8, with a separator at
// the end; "" when the system cannot say.
std::string ProgramFolder();

}  // namespace velmora
