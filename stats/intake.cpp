/*
 * Turns the host's requests into log records and the outcome of the contest's rules into the 1 or
 * 0 the host gets back. AddQso leaves the decision to TakeQso and writes a refusal line for two of
 * its outcomes, while RemoveQso works on the log directly.
 */
#include "stats/intake.h"

#include "contest/intake.h"
#include "stats/contest_state.h"

namespace velmora {
namespace {

void RecordRefusal(ContestState& state, const QsoRequest& qso, std::string_view reason) {
  // Filled by position, so this order has to follow the member order of RefusedQso.
  const RefusedQso refused{qso.freqHz, qso.mode,  qso.time, qso.myCall, qso.rstSent,
                           qso.exchSent, qso.call, qso.rstRcvd, qso.exchRcvd};
  state.problems.Note("the list of refused QSOs", state.errorLog.Write(RefusedQsoLine(refused, reason)));
}

QsoRecord RecordOf(const QsoRequest& qso) {
  // The region stays at its default here, since the request carries none.
  QsoRecord record;
  record.call = qso.call;
  record.dxccPrefix = qso.dxccPrefix;
  record.auxText = qso.auxText;
  record.band = qso.band;
  record.mode = qso.mode;
  record.rstRcvd = qso.rstRcvd;
  record.rstSent = qso.rstSent;
  record.exchRcvd = qso.exchRcvd;
  record.exchSent = qso.exchSent;
  // Integer division drops what is below 1 kHz: 14025900 Hz becomes 14025.
  record.freqKHz = static_cast<std::int32_t>(qso.freqHz / 1000);
  record.time = qso.time;
  return record;
}

}  // namespace

int AddQso(ContestState& state, const QsoRequest& qso) {
  switch (TakeQso(state.log, state.bands, RecordOf(qso))) {
    case IntakeOutcome::kLogged:
    case IntakeOutcome::kAlreadyLogged:
      return 1;
    case IntakeOutcome::kNoContestMode:
      RecordRefusal(state, qso, kNoContestMode);
      return 0;
    case IntakeOutcome::kNoRxNumber:
      RecordRefusal(state, qso, kNoRxNumber);
      return 0;
    case IntakeOutcome::kNoRegion:
      return 0;
  }
  return 0;
}

int RemoveQso(ContestState& state, const QsoRequest& qso) {
  if (qso.exchRcvd.empty() || qso.exchSent.empty()) return 0;
  const int at = state.log.FindFirst(qso.call, qso.mode, qso.band);
  if (at >= 0) state.log.RemoveAt(at);
  return 1;
}

}  // namespace velmora
