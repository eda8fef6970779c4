// `velmora score LOG --html FILE`: one page, whole in itself, of a scored
// log: the claimed score with and without round repeats, the summary table,
// the charts, the regions grid, and every check with the log's own lines.
//
//   std::string page = ScorePage(report, log, PageLanguage::kEnglish);
#pragma once

#include <string>

#include "logs/log_file.h"
#include "reports/page_texts.h"
#include "scoring/score.h"

namespace velmora {

// REQUIRES: `report` is ScoreLog's report of `log` (its contestLog set).
std::string ScorePage(const ScoreReport& report, const LogFile& log, PageLanguage language);

}  // namespace velmora
