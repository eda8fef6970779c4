#include "reports/check_files.h"

#include "reports/check_output.h"
#include "reports/results_page.h"
#include "scoring/score.h"

namespace velmora {

std::vector<CheckFile> CheckFiles(const CheckResult& result, const CountryFile& countries, bool html,
                                  PageLanguage language) {
  std::vector<CheckFile> files;
  files.push_back({"results.csv", ResultsCsv(result)});
  files.push_back({"results.json", ResultsJson(result)});
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    files.push_back({ReportFileName(result.logs[at]), EntrantReport(result, at)});
  }
  if (!html) return files;
  files.push_back({kResultsPageName, ResultsPage(result, language)});
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    // The check keeps no log's QSOs once counted: each page scores its log again.
    const ScoredLog claimed = ScoreLog(result.entries[at].log, countries, ScoreOptionsOf(result.options));
    files.push_back({EntrantPageName(result.logs[at]), EntrantPage(result, at, claimed, language)});
  }
  return files;
}

}  // namespace velmora
