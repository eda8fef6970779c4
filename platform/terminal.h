// Whether a person watches: progress lines go to standard error only when
// it is a terminal, never into a file or a pipe.
#pragma once

namespace velmora {

bool StandardErrorIsTerminal();

}  // namespace velmora
