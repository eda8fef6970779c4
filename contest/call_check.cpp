#include "contest/call_check.h"

#include <string>

#include "contest/regions.h"

namespace velmora {

CallAnswer JudgeCall(const QsoLog& log, const CallQuery& query, int round) {
  if (log.HasInRound(query.call, query.band, query.mode, round)) return CallAnswer::kRepeatInRound;

  // A Russian station without a region is judged by the empty region, which
  // every station outside Russia has.
  bool worked;
  if (IsRussianPrefix(query.dxccPrefix)) {
    const std::string call(query.call);
    const char* region = RegionOfCall(call.c_str());
    worked = log.HasRegionOnBand(query.band, region ? region : "");
  } else {
    worked = log.HasPrefixOnBand(query.band, query.dxccPrefix);
  }
  return worked ? CallAnswer::kWorkedMultiplier : CallAnswer::kNewMultiplier;
}

}  // namespace velmora
