#include "reports/check_files.h"

#include "reports/check_output.h"
#include "reports/results_page.h"
#include "scoring/score.h"

namespace velmora {

namespace {

// The pages of `languages`: the first's under their names, each other's
// under its language code as a folder ("ru/index.html").
std::vector<CheckFile> Files(const CheckResult& result, const CountryFile& countries,
                             std::initializer_list<PageLanguage> languages) {
  std::vector<CheckFile> files;
  files.push_back({"results.csv", ResultsCsv(result)});
  files.push_back({"results.json", ResultsJson(result)});
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    files.push_back({ReportFileName(result.logs[at]), EntrantReport(result, at)});
  }
  auto folderOf = [&languages](PageLanguage language) {
    return language == *languages.begin() ? std::string() : std::string(TextsOf(language).languageCode) + "/";
  };
  for (const PageLanguage language : languages) {
    files.push_back({folderOf(language) + kResultsPageName, ResultsPage(result, language)});
  }
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    // The check keeps no log's QSOs once counted: each entrant's log is
    // scored again, once for its pages in every language.
    const ScoredLog claimed = ScoreLog(result.entries[at].log, countries, ScoreOptionsOf(result.options));
    for (const PageLanguage language : languages) {
      files.push_back({folderOf(language) + EntrantPageName(result.logs[at]), EntrantPage(result, at, claimed, language)});
    }
  }
  return files;
}

}  // namespace

std::vector<CheckFile> CheckFiles(const CheckResult& result, const CountryFile& countries, bool html,
                                  PageLanguage language) {
  if (html) return Files(result, countries, {language});
  return Files(result, countries, {});
}

std::vector<CheckFile> CheckFilesInBothLanguages(const CheckResult& result, const CountryFile& countries) {
  return Files(result, countries, {PageLanguage::kEnglish, PageLanguage::kRussian});
}

}  // namespace velmora
