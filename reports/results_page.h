// `velmora check DIR --html`: the committee's results as pages. One page of
// results with a sortable table per category, and a page per entrant with
// its flagged QSOs beside the partners' lines and the charts of its log.
//
//   WriteFile("index.html", ResultsPage(result, language));
//   ScoredLog claimed = ScoreLog(result.entries[at].log, countries, ScoreOptionsOf(result.options));
//   WriteFile(EntrantPageName(result.logs[at]), EntrantPage(result, at, claimed, language));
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

// The page of result.logs[index]; `claimed` is what ScoreLog made of its
// entry with the check's options (ScoreOptionsOf).
std::string EntrantPage(const CheckResult& result, std::size_t index, const ScoredLog& claimed, PageLanguage language);

}  // namespace velmora
