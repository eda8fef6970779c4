// What `velmora check` writes: a report per entrant, as the entrant reads
// it, and the results as a table (CSV) and as one JSON document. All are
// built here as bytes, the same bytes for the same logs.
//
//   std::string report = EntrantReport(result, 0);
//   std::string csv = ResultsCsv(result), json = ResultsJson(result);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scoring/check.h"
#include "reports/page_texts.h"

namespace velmora {

// Claimed and checked score with the change, the clock offset, the rules
// used, the count of each outcome, then each flagged QSO (all but the
// confirmed and the not checkable) with its own line, the partner's line and
// what differs, in the log's order.
std::string EntrantReport(const CheckResult& result, std::size_t index);

// One row per entrant: call, category, claimed and checked QSOs, points,
// multipliers and score, the change, the clock offset and each outcome's count.
std::string ResultsCsv(const CheckResult& result);

// The same per entrant, with the rules used and the logs left out.
std::string ResultsJson(const CheckResult& result);

// The change from claimed to checked, in per cent with one decimal: "-12.5";
// empty when nothing was claimed and something was checked.
std::string ChangePercentText(std::int32_t claimed, std::int32_t checked);

// QSO `qso` of log `log` in Cabrillo's order of columns, whatever the
// file's format, with where it is in the file first.
std::string QsoLine(const CheckResult& result, std::size_t log, std::size_t qso,
                    PageLanguage language = PageLanguage::kEnglish);

// Per QSO of `log`: the claimed report's note of its refusal, or null.
std::vector<const QsoNote*> RefusalsByQso(const CheckedLog& log);

// What the report says about flagged QSO `q` of log `log`, in the words of
// `texts`; `refusal` is its entry of RefusalsByQso.
std::string WhatDiffers(const CheckResult& result, std::size_t log, std::size_t q, const QsoNote* refusal,
                        const PageTexts& texts);

// "UA3XYZ.log: not a log: a zip archive", in `language`.
std::string NotCheckedWords(const NotChecked& log, PageLanguage language);

// The file name of an entrant's report: "UA3XYZ.ubn", its file base and ".ubn".
std::string ReportFileName(const CheckedLog& log);

}  // namespace velmora
