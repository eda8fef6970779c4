// The example log's bytes, as an entrant's browser sends them: the ADIF
// export the repository ships (examples/UA3XYZ.adi, 66 kB).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace velmora::testing {

inline std::string ExampleAdif() {
  std::ifstream file(VELMORA_EXAMPLE_LOG, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace velmora::testing
