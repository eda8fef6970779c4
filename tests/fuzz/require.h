// Require: a fuzz target's check of what must hold for every input. A broken
// one aborts, which libFuzzer reports as a crash and saves the input.
//
//   Require(answer == 0 || answer == 1, "AddData0 answers 0 or 1");
#pragma once

#include <cstdio>
#include <cstdlib>

namespace velmora::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace velmora::fuzz
