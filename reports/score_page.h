// `velmora score LOG --html FILE`: one page, whole in itself, of a scored
// log: the claimed score with and without round repeats, the summary table,
// the charts, the regions grid, and every check with the log's own lines.
//
//   std::string page = ScorePage(ScoreLog(log, countries, options), log, PageLanguage::kEnglish);
#pragma once

#include <string>

#include "logs/log_file.h"
#include "reports/page_texts.h"
#include "scoring/score.h"

namespace velmora {

// `scored` is what ScoreLog made of `log`.
std::string ScorePage(const ScoredLog& scored, const LogFile& log, PageLanguage language);

}  // namespace velmora
