/*
 * Checks a QSO against the contest's rules and hands it to the log; each refusal returns before
 * the log is touched.
 */
#include "contest/intake.h"

#include <utility>

#include "contest/contest_modes.h"
#include "contest/regions.h"
#include "contest/text_format.h"

namespace velmora {

IntakeOutcome TakeQso(QsoLog& log, BandList& bands, QsoRecord record) {
  if (FindContestMode(record.mode) == nullptr) return IntakeOutcome::kNoContestMode;
  if (record.exchRcvd.empty() || record.exchSent.empty()) return IntakeOutcome::kNoRxNumber;
  bands.Add(record.band);
  // The log compares the region too, so one left over from the caller could make a repeated QSO
  // look new.
  record.region.clear();
  if (IsRussianPrefix(record.dxccPrefix)) {
    const char* region = RegionOfCall(record.call.c_str());
    if (region == nullptr) return IntakeOutcome::kNoRegion;
    record.region = TrimWhiteSpace(region);
  }
  return log.AppendUnlessLogged(record) ? IntakeOutcome::kLogged : IntakeOutcome::kAlreadyLogged;
}

}  // namespace velmora
