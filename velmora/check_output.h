// What `velmora check` writes: a report per entrant, as the entrant reads
// it, and the results as a table (CSV) and as one JSON document. All are
// built here as bytes, the same bytes for the same logs.
//
//   std::string report = EntrantReport(result, result.logs[0]);
//   std::string csv = ResultsCsv(result), json = ResultsJson(result);
#pragma once

#include <string>

#include "velmora/check.h"

namespace velmora {

// Claimed and checked score with the change, the clock offset, the rules
// used, the count of each outcome, then each flagged QSO (all but the
// confirmed and the not checkable) with its own line, the partner's line and
// what differs, in the log's order.
std::string EntrantReport(const CheckResult& result, const CheckedLog& log);

// One row per entrant: call, category, claimed and checked QSOs, points,
// multipliers and score, the change, the clock offset and each outcome's count.
std::string ResultsCsv(const CheckResult& result);

// The same per entrant, with the rules used and the logs left out.
std::string ResultsJson(const CheckResult& result);

// The file name of an entrant's report: "UA3XYZ.ubn".
std::string ReportFileName(const CheckedLog& log);

}  // namespace velmora
