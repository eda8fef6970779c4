// `velmora check DIR --html`: the committee's results as pages. One page of
// results with a sortable table per category, and a page per entrant with
// its flagged QSOs beside the partners' lines and the charts of its log.
//
//   WriteFile("index.html", ResultsPage(result, language));
//   ScoreReport claimed = ScoreLog(entry.log, countries, ScoreOptionsOf(result.options));
//   WriteFile(EntrantPageName(log), EntrantPage(result, log, claimed, language));
#pragma once

#include <string>

#include "scoring/check.h"
#include "reports/page_texts.h"
#include "scoring/score.h"

namespace velmora {

inline constexpr const char* kResultsPageName = "index.html";

// Per category (in the order of their names), the entrants by checked score:
// place, call (a link to its page), claimed and checked QSOs and score, the
// change in per cent and the error rate; then the logs not checked.
std::string ResultsPage(const CheckResult& result, PageLanguage language);

// "UA3XYZ.html" (the log's file base and ".html"), beside the results page.
std::string EntrantPageName(const CheckedLog& log);

// REQUIRES: `claimed` is ScoreLog's report of the entry of `log` with the
// check's options, its contestLog set.
std::string EntrantPage(const CheckResult& result, const CheckedLog& log, const ScoreReport& claimed,
                        PageLanguage language);

}  // namespace velmora
