// What a command prints on its standard output, for tests that read a file
// back with a program a user has (poppler's pdftotext, for one).
//
//   std::string text = CommandOutput("pdftotext -enc UTF-8 'x.pdf' -");
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace velmora::testing {

inline std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, got);
  return out;
}

}  // namespace velmora::testing
