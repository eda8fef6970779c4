// Each checked entrant's place, in its category and overall: by checked
// score, highest first, calls in alphabetical order on a tie (the order
// of the results' tables).
//
//   std::vector<Standing> places = StandingsOf(result);
//   places[index].categoryPlace;  // 1 for the category's winner
#pragma once

#include <vector>

#include "scoring/check.h"

namespace velmora {

struct Standing {
  int categoryPlace = 0, categoryEntrants = 0;
  int overallPlace = 0, overallEntrants = 0;
};

// One per log of `result`, in its order.
std::vector<Standing> StandingsOf(const CheckResult& result);

}  // namespace velmora
