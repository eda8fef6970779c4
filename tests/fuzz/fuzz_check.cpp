// The cross-check of any small folder of logs: the input is split at each
// "~~\n" into up to six files, each read as `velmora check` reads a file and
// checked against the others. Whatever they hold, every QSO gets one
// outcome, the two sides of a pair point at each other, the counts add up,
// the scores stay in range, the file names are distinct, and every report
// and page is made whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "logs/country_file.h"
#include "logs/log_file.h"
#include "tests/fuzz/require.h"
#include "scoring/check.h"
#include "reports/check_output.h"
#include "reports/results_page.h"

namespace {

using namespace velmora;
using fuzz::Require;

constexpr const char* kCountries =
    "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n    R,U;\n"
    "Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:\n    R0,R8,R9,UA0,UA8,UA9;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DL,DK;\n";

constexpr std::size_t kMostLogs = 6;

void CheckResultHolds(const CheckResult& result) {
  Require(result.logs.size() == result.entries.size(), "a checked log per entry");
  std::set<std::string> bases;
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    const CheckedLog& log = result.logs[at];
    Require(log.qsos.size() == result.entries[at].log.qsos.size(), "an outcome per QSO");
    Require(bases.insert(log.fileBase).second, "distinct file names");
    std::size_t counted = 0;
    for (const std::int32_t count : log.outcomeCounts) {
      Require(count >= 0, "counts are not negative");
      counted += static_cast<std::size_t>(count);
    }
    Require(counted == log.qsos.size(), "the outcome counts add up to the QSOs");
    for (std::size_t q = 0; q < log.qsos.size(); ++q) {
      const CheckedQso& qso = log.qsos[q];
      if (qso.partnerLog < 0) continue;
      Require(static_cast<std::size_t>(qso.partnerLog) < result.logs.size() && qso.partnerLog != static_cast<std::int32_t>(at),
              "a partner is another checked log");
      const CheckedLog& partner = result.logs[static_cast<std::size_t>(qso.partnerLog)];
      Require(qso.partnerQso >= 0 && static_cast<std::size_t>(qso.partnerQso) < partner.qsos.size(),
              "a partner QSO is one of its log's");
      const CheckedQso& back = partner.qsos[static_cast<std::size_t>(qso.partnerQso)];
      Require(back.partnerLog == static_cast<std::int32_t>(at) && back.partnerQso == static_cast<std::int32_t>(q),
              "the two sides of a QSO point at each other");
    }
    Require(log.checkedScore >= 0 && log.checkedPoints >= 0 && log.penalties >= 0, "checked figures in range");
    Require(log.checkedQsos <= static_cast<std::int32_t>(log.claimed.counted), "no more checked QSOs than claimed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CountryFile countries = ReadCountryFile(kCountries);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<CheckEntry> entries;
  for (std::size_t from = 0; from <= bytes.size() && entries.size() < kMostLogs;) {
    const std::size_t end = std::min(bytes.find("~~\n", from), bytes.size());
    const std::string_view part = bytes.substr(from, end - from);
    LogFile log = ReadLog(part, {.digitalMode = "BPSK31"});
    if (log.format != LogFormat::kUnknown) entries.push_back({"log" + std::to_string(entries.size()), std::move(log)});
    from = end + 3;
  }
  CheckOptions options;
  options.threads = 1;
  const CheckResult result = CheckContest(std::move(entries), countries, options);
  CheckResultHolds(result);
  for (std::size_t at = 0; at < result.logs.size(); ++at) Require(!EntrantReport(result, at).empty(), "a report per entrant");
  (void)ResultsCsv(result);
  (void)ResultsJson(result);
  const std::string page = ResultsPage(result, PageLanguage::kRussian);
  Require(page.size() >= 8 && page.compare(page.size() - 8, 8, "</html>\n") == 0, "the results page ends whole");
  return 0;
}
