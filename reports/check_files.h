// Everything a cross-check puts out, as named files in memory: the results
// (CSV and JSON), a report per entrant, and with `html` the results page
// and a page per entrant. `velmora check` writes them into a folder; the
// robot's desk keeps them in its database. The same bytes either way.
//
//   for (const CheckFile& file : CheckFiles(result, countries, true, PageLanguage::kEnglish)) Write(file);
#pragma once

#include <string>
#include <vector>

#include "logs/country_file.h"
#include "reports/page_texts.h"
#include "scoring/check.h"

namespace velmora {

struct CheckFile {
  std::string name;   // "results.csv", "UA3XYZ.ubn", "index.html", ...
  std::string bytes;
};

std::vector<CheckFile> CheckFiles(const CheckResult& result, const CountryFile& countries, bool html,
                                  PageLanguage language);

// The same with the pages in both languages: English under their names,
// Russian in "ru/" ("ru/index.html"), each entrant's log scored once.
std::vector<CheckFile> CheckFilesInBothLanguages(const CheckResult& result, const CountryFile& countries);

}  // namespace velmora
