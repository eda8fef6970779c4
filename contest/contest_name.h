// The contest's name as logs write it on their CONTEST line, and whether a
// log's line names this contest (a logger may add to it: "VELMORA-CW").
//
//   NamesThisContest("velmora");   // true
//   NamesThisContest("RDXC");      // false: the log of another contest
#pragma once

#include <string_view>

#include "contest/ascii.h"

namespace velmora {

inline constexpr std::string_view kContestName = "VELMORA";

inline bool NamesThisContest(std::string_view value) {
  return AsciiUpper(Trimmed(value, kLineBlanks)).starts_with(kContestName);
}

}  // namespace velmora
