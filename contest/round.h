// The contest's round: a half-hour of the UTC clock, minutes 00 to 29 and 30
// to 59 of each hour. A station may be worked once per round on each band and
// mode. The plug-in, which hears of QSOs as they happen, compares only the
// hour of the day and the half; the date is not part of a round here.
//
//   RoundOfDay(12, 10);   // 24
//   RoundOfDay(12, 45);   // 25
//   RoundOfDay(DateTime::Null());   // -1
#pragma once

#include "contest/date_time.h"

namespace velmora {

inline constexpr int kRoundsPerDay = 48;

// 0..47 for an hour 0..23 and a minute 0..59; -1 for anything else.
constexpr int RoundOfDay(int hour, int minute) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
  return hour * 2 + (minute >= 30 ? 1 : 0);
}

// The round of a time's hour and minute, or -1 when it is not a valid time.
int RoundOfDay(const DateTime& time);

}  // namespace velmora
