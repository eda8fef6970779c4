// The committee's decisions on single QSOs, as the desk records them when
// it decides an appeal and as a committee writes them by hand into a CSV
// file (`velmora check --decisions`):
//
//   call,partner,band,mode,time,decision,reason
//   UA3XYZ,RA3ABC,1830,CW,2026-03-07 0812,upheld,the partner's log shows it at 0815
//
// the entrant's call, the partner's call as the entrant logged it, the band
// as the QSO line gives it (its frequency in kHz, or the band in metres),
// the mode's Cabrillo code (2.0 or 3.0), the UTC time as logged and
// "upheld" or "rejected". An upheld decision makes the QSO count as
// confirmed, and its partner's side with it where that lost points for the
// same QSO; a rejected one leaves the check's verdict. Both are shown in
// the entrant's report with their reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "logs/log_file.h"

namespace velmora {

struct CommitteeDecision {
  std::string call;     // upper case
  std::string partner;  // upper case
  std::string band;     // as given: "1830" (kHz) or "160" (metres)
  std::string mode;     // a Cabrillo code, upper case: "CW", "PH", "DG", "PS", ...
  std::string time;     // "YYYY-MM-DD HHMM", UTC, as logged
  bool upheld = false;
  std::string reason;   // UTF-8, one line
  std::size_t line = 0;  // in the file it came from; 0 from the desk
};

struct CommitteeDecisions {
  std::vector<CommitteeDecision> decisions;
  // "line 4: the time "2026-03-07 8:12" is not YYYY-MM-DD HHMM: write ...", in English.
  std::vector<std::string> errors;
};

// The decisions of a CSV file; its first row names the columns in the order
// above. Every row is checked and every fault named with its line.
CommitteeDecisions ReadCommitteeDecisions(std::string_view bytes);

// Whether `decision` names QSO `qso` of a log: same partner, band (by
// frequency or metres), mode code and logged minute.
bool DecisionNamesQso(const CommitteeDecision& decision, const LogQso& qso);

// The header row and one row of such a file, as the desk exports them.
std::string CommitteeDecisionsHeader();
std::string CommitteeDecisionRow(const CommitteeDecision& decision);

}  // namespace velmora
