// QSO intake: which QSOs count for the contest. The same rules decide for a
// QSO the host hands over and for a QSO read from another logger's file.
//
//   QsoRecord record = ...;   // region left empty: intake derives it
//   switch (TakeQso(log, bands, record)) {
//     case IntakeOutcome::kLogged: ...            // counts
//     case IntakeOutcome::kNoContestMode: ...     // refused
//   }
#pragma once

#include "contest/band_list.h"
#include "contest/qso_log.h"
#include "contest/qso_record.h"

namespace velmora {

enum class IntakeOutcome {
  kLogged,         // appended to the log
  kAlreadyLogged,  // an equal record is in the log; nothing changed
  kNoContestMode,  // the mode is none of the contest's
  kNoRxNumber,     // an exchange, received or sent, is missing
  kNoRegion,       // a Russian station whose callsign names no region
};

// True for the two outcomes after which the QSO is in the log.
constexpr bool IsInLog(IntakeOutcome outcome) {
  return outcome == IntakeOutcome::kLogged || outcome == IntakeOutcome::kAlreadyLogged;
}

// Applies the rules in their order: the mode, both exchanges, then the band
// goes into `bands` (so a station refused for its region still names its
// band), a Russian station gets its region, and the record is appended
// unless an equal one is logged. `record.region` is set here.
IntakeOutcome TakeQso(QsoLog& log, BandList& bands, QsoRecord record);

}  // namespace velmora
