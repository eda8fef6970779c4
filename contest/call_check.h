// The call check's rules: may a station be worked now, and would it be a new
// multiplier on this band? A repeat is the same call, band and mode in the
// current round; the multiplier is a Russian station's region or any other
// station's country prefix, per band, whatever the mode.
//
//   CallQuery query{.call = "UA3ABC", .mode = "CW", .dxccPrefix = "UA", .band = "80"};
//   CallAnswer answer = JudgeCall(log, query, RoundOfDay(12, 15));
#pragma once

#include <string_view>

#include "contest/qso_log.h"

namespace velmora {

struct CallQuery {
  std::string_view call;
  std::string_view mode;
  std::string_view dxccPrefix;
  std::string_view band;
};

// The numbers are the host's answers.
enum class CallAnswer {
  kRepeatInRound = 0,    // worked on this band and mode in this round
  kWorkedMultiplier = 1, // allowed; the multiplier is already worked on this band
  kNewMultiplier = 2,    // allowed, and a new multiplier on this band
};

// `round` is the current round of the day (RoundOfDay); -1 rules out repeats.
CallAnswer JudgeCall(const QsoLog& log, const CallQuery& query, int round);

}  // namespace velmora
