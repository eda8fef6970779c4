// The contest period: from its start to its end, UTC, both included; either
// end may be open (not given), and then nothing is outside on that side.
//
//   ContestPeriod period{.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0)};
//   period.Contains(qso.time);  // false for a QSO before 08:00 on March 5
#pragma once

#include <optional>

#include "contest/date_time.h"

namespace velmora {

struct ContestPeriod {
  std::optional<DateTime> start;
  std::optional<DateTime> end;

  // Whether `time` lies neither before the start nor after the end.
  bool Contains(const DateTime& time) const {
    return !(start && time.days < start->days) && !(end && time.days > end->days);
  }
};

}  // namespace velmora
