// The QSOs of each entrant that lost points in a check, or that the
// committee decided, kept with the run: what an entrant may appeal, each
// beside the partner's nearest line and in both languages, so the report
// page and the desk show them without the logs.
//
//   runFiles.push_back({kFlaggedQsosFile, FlaggedQsosJson(result)});
//   for (const FlaggedQso& qso : FlaggedQsosIn(json, "UA3XYZ", PageLanguage::kRussian)) ...
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reports/page_texts.h"
#include "scoring/check.h"

namespace velmora {

inline constexpr const char* kFlaggedQsosFile = "flagged-qsos.json";

struct FlaggedQso {
  // The QSO as a committee decision names it: the entrant's call, the
  // partner as logged, band, mode code and logged minute.
  CommitteeDecision qso;
  std::string outcome;      // the check's verdict, in the reader's words
  std::string why;          // what differs, in the reader's words
  std::string line;         // the entrant's own line, with where it is in the file
  std::string partnerCall;  // the log holding the other side, or ""
  std::string partnerLine;  // its line, or ""
  // No line of the partner's log matched: `partnerLine` is its line
  // nearest in time (on the same band where it has any).
  bool partnerNearest = false;
  bool lostPoints = false;  // may be appealed: it counts for nothing or costs a penalty
};

// The key of a QSO in forms and addresses: "RA3ABC|1830|CW|2026-03-07 0812".
std::string FlaggedQsoKey(const CommitteeDecision& qso);

// The QSO of a log as a committee decision names it (upheld, reason unset).
CommitteeDecision QsoNamed(const std::string& call, const LogQso& qso);

std::string FlaggedQsosJson(const CheckResult& result);
// One entrant's QSOs from such JSON, in `language`; none for a call it
// does not hold or for text that is not such JSON.
std::vector<FlaggedQso> FlaggedQsosIn(std::string_view json, std::string_view call, PageLanguage language);
// Every entrant's, by call, from one reading of the JSON.
std::map<std::string, std::vector<FlaggedQso>> AllFlaggedQsos(std::string_view json, PageLanguage language);

}  // namespace velmora
