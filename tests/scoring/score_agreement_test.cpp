// The command-line scorer and the plug-in apply the same rules: a generated
// contest log, written as ADIF and scored by velmora, gives byte for byte the
// summary the built plug-in gives when the host hands it the same QSOs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "logs/log_file.h"
#include "simulation/contest_log.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stats_plugin.h"
#include "scoring/score.h"
#include "tests/support/english.h"

namespace velmora::testing {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ScoreAgreement, VelmoraAndThePlugInGiveTheSameSummary) {
  const std::filesystem::path cty = "/usr/share/hamradio-files/cty.dat";
  if (!std::filesystem::exists(cty)) GTEST_SKIP() << "no " << cty;
  const CountryFile countries = ReadCountryFile(ReadWhole(cty));

  std::vector<LoggedQso> log = GenerateContestLog(3000, 11);
  // The host gives the plug-in each station's prefix; velmora finds it in
  // the country file. Both must see the same.
  for (LoggedQso& qso : log) {
    const Country* country = countries.CountryOf(qso.call);
    qso.dxccPrefix = country ? country->primaryPrefix : "";
  }
  // A refusal of each kind, and a repeat of the first QSO.
  log[10].mode = "RTTY";
  log[11].exchRcvd = "";
  log[12].call = "UA9VAA";
  log[12].dxccPrefix = "UA9";
  log.push_back(log.front());

  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "Plugins");
  StatsPlugin plugin;
  ASSERT_TRUE(plugin.loaded()) << plugin.error();
  plugin.Reset(0);
  for (const LoggedQso& qso : log) plugin.Add(qso);
  int pluginScore = 0;
  const std::string pluginText = plugin.Result(&pluginScore);

  ScoreOptions options;
  options.call = "UA3XYZ";  // the plug-in's reset: this call, 2012-03-05 08:00 to the next day
  options.period.start = DateTime{kContestStart, DateTimeStatus::kValid, 0};
  options.period.end = DateTime{kContestStart + 1.0, DateTimeStatus::kValid, 0};
  const LogFile file = ReadLog(ContestLogAsAdif(log, "UA3XYZ"), {});
  ASSERT_EQ(file.qsos.size(), log.size());
  const ScoreReport report = ScoreLog(file, countries, options).report;

  EXPECT_EQ(report.summaryText, pluginText);
  EXPECT_EQ(report.score, pluginScore);
  EXPECT_GT(report.score, 0);
  ASSERT_EQ(report.refused.size(), 4u);  // the three above, and the same QSO twice
  EXPECT_EQ(testing::EnglishNote(report.refused[0]), "no contest mode (RTTY)");
  EXPECT_EQ(testing::EnglishNote(report.refused[1]), "no exchange received or sent");
  EXPECT_EQ(testing::EnglishNote(report.refused[2]), "a Russian station whose callsign names no region");
  EXPECT_EQ(testing::EnglishNote(report.refused[3]), "the same QSO twice");
}

}  // namespace
}  // namespace velmora::testing
