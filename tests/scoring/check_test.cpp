#include "scoring/check.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "contest/contest_modes.h"
#include "contest/summary.h"
#include "simulation/contest_log.h"
#include "simulation/installed_countries.h"
#include "simulation/simulated_contest.h"
#include "reports/check_output.h"
#include "tests/support/english.h"

namespace velmora {
namespace {

using testing::SimulateContest;
using testing::SimulatedContest;
using testing::SimulationSize;

std::string Log(const std::string& call, const std::vector<std::string>& qsos) {
  std::string text = "START-OF-LOG: 2.0\nCALLSIGN: " + call + "\nCATEGORY: A-CW\n";
  for (const std::string& qso : qsos) text += "QSO: " + qso + "\n";
  return text + "END-OF-LOG:\n";
}

// Two stations meet again each round: each QSO confirms one other, the
// nearest in time, and what is left is not in the other log. The checked
// score takes the penalty off the points.
TEST(CheckContest, OneToOneNearestFirstWithPenalties) {
  std::vector<CheckEntry> entries;
  entries.push_back({"a.log", ReadLog(Log("UA3ABC", {"3550 CW 2012-03-05 0810 UA3ABC 599 001 UA1AAA 599 001",
                                                       "3550 CW 2012-03-05 0841 UA3ABC 599 002 UA1AAA 599 002",
                                                       "3550 CW 2012-03-05 0910 UA3ABC 599 003 UA1AAA 599 003"}),
                                      {})});
  entries.push_back({"b.log", ReadLog(Log("UA1AAA", {"3550 CW 2012-03-05 0812 UA1AAA 599 001 UA3ABC 599 001",
                                                       "3550 CW 2012-03-05 0842 UA1AAA 599 002 UA3ABC 599 002"}),
                                      {})});
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  ASSERT_EQ(result.logs.size(), 2u);
  const CheckedLog& a = result.logs[1];  // sorted by call: UA1AAA, UA3ABC
  ASSERT_EQ(a.call, "UA3ABC");
  EXPECT_EQ(a.qsos[0].outcome, Outcome::kConfirmed);
  EXPECT_EQ(a.qsos[1].outcome, Outcome::kConfirmed);
  EXPECT_EQ(a.qsos[2].outcome, Outcome::kNotInLog);
  EXPECT_EQ(a.qsos[0].partnerQso, 0);
  EXPECT_EQ(a.qsos[1].partnerQso, 1);
  // Two CW QSOs of one point each count; the third costs three points.
  EXPECT_EQ(a.checkedQsos, 2);
  EXPECT_EQ(a.penalties, 3 * FindContestMode("CW")->points);
  EXPECT_EQ(a.checkedPoints, std::max(0, 2 * FindContestMode("CW")->points - a.penalties));
  EXPECT_EQ(a.checkedScore, ClaimedScore(a.checkedPoints, a.checkedRegions, a.checkedDxcc));
  EXPECT_EQ(result.logs[0].outcomeCounts[static_cast<std::size_t>(Outcome::kConfirmed)], 2);
}

TEST(CheckContest, LogsWithoutACallOrTwiceAreNamedAndLeftOut) {
  std::vector<CheckEntry> entries;
  const std::vector<std::string> oneQso = {"3550 CW 2012-03-05 0810 UA3ABC 599 001 UA1AAA 599 001"};
  entries.push_back({"none.log", ReadLog("START-OF-LOG: 2.0\n" + ("QSO: " + oneQso[0]) + "\nEND-OF-LOG:\n", {})});
  entries.push_back({"first.log", ReadLog(Log("UA3ABC", oneQso), {})});
  entries.push_back({"second.log", ReadLog(Log("UA3ABC", oneQso), {})});
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  EXPECT_EQ(result.logs.size(), 1u);
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(NotCheckedWords(result.problems[0], PageLanguage::kEnglish),
            "none.log: the log names no own call (CALLSIGN, STATION_CALLSIGN or OPERATOR)");
  EXPECT_EQ(NotCheckedWords(result.problems[1], PageLanguage::kEnglish),
            "second.log: a second log of UA3ABC (first.log is checked)");
  EXPECT_EQ(NotCheckedWords(result.problems[1], PageLanguage::kRussian),
            "second.log: второй отчёт UA3ABC (проверяется first.log)");
}

// A call that is not UTF-8 (another program's file) is shown with U+FFFD
// in the results' JSON and CSV; it used to stop the check with no results
// at all. The category, a header text, is read as Windows-1251.
TEST(CheckContest, ResultsJsonOfTextsThatAreNotUtf8) {
  std::vector<CheckEntry> entries;
  entries.push_back({"bad\xff.log", ReadLog("START-OF-LOG: 2.0\nCALLSIGN: UA3\xff\xfeX\nCATEGORY: A-\xff" "CW\n"
                                             "QSO:  3520 CW 2012-03-05 0800 UA3XYZ 599 001 UA1AAA 599 001\nEND-OF-LOG:\n",
                                             {})});
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  ASSERT_EQ(result.logs.size(), 1u);
  const std::string json = ResultsJson(result);
  EXPECT_NE(json.find("\"call\": \"UA3\xEF\xBF\xBD\xEF\xBF\xBDX\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"category\": \"A-яCW\""), std::string::npos) << json;
  EXPECT_NE(ResultsCsv(result).find("UA3\xEF\xBF\xBD\xEF\xBF\xBDX,A-яCW,bad\xEF\xBF\xBD.log,"), std::string::npos)
      << ResultsCsv(result);
}

// Two calls that the plug-in's file naming makes one name get two files: the
// call that is its own file name keeps it, the other gets a hash of its
// call; the same calls always give the same names, in any order.
TEST(EntrantFileBases, DistinctAndStableForCallsThatNameOneFile) {
  const std::vector<std::string> calls = {"UA3XYZ/P", "UA3XYZ_P", "UA3ABC", "UA3XYZ\\P", "ua3abc"};
  const std::vector<std::string> bases = EntrantFileBases(calls);
  ASSERT_EQ(bases.size(), calls.size());
  EXPECT_EQ(bases[1], "UA3XYZ_P");
  EXPECT_EQ(bases[2], "UA3ABC");
  EXPECT_TRUE(bases[0].starts_with("UA3XYZ_P~")) << bases[0];
  EXPECT_TRUE(bases[3].starts_with("UA3XYZ_P~")) << bases[3];
  EXPECT_NE(bases[0], bases[3]);
  EXPECT_EQ(bases[4], "ua3abc~2");  // the same name but for case: Windows would mix them up
  EXPECT_EQ(EntrantFileBases({"UA3XYZ/P", "UA3XYZ_P"})[0], bases[0]);
  EXPECT_EQ(EntrantFileBases({"UA3XYZ_P", "UA3XYZ/P"})[1], bases[0]);
  // Without a clash a call keeps the plug-in's name.
  EXPECT_EQ(EntrantFileBases({"UA3XYZ/P", "UA3ABC"}), (std::vector<std::string>{"UA3XYZ_P", "UA3ABC"}));
}

// A log as a logger writes ADIF: times to the second.
std::string AdifLog(const std::string& call, const std::vector<std::array<std::string, 4>>& qsos) {
  const auto field = testing::AdifText;
  std::string text = field("STATION_CALLSIGN", call) + "\n<EOH>\n";
  for (const auto& [call2, date, time, exchanges] : qsos) {
    text += field("CALL", call2) + field("BAND", "80m") + field("MODE", "CW") + field("QSO_DATE", date) +
            field("TIME_ON", time) + field("RST_SENT", "599") + field("RST_RCVD", "599") +
            field("STX_STRING", exchanges.substr(0, 3)) + field("SRX_STRING", exchanges.substr(4)) + "<EOR>\n";
  }
  return text;
}

// A station's one QSO with UA3ABC at `minute` past 10:00 (Cabrillo, no
// seconds), exchanges 001 both ways.
CheckEntry PartnerAt(const std::string& call, int minute) {
  char line[96];
  std::snprintf(line, sizeof line, "3550 CW 2012-03-05 %02d%02d %s 599 001 UA3ABC 599 001", 10 + minute / 60,
                minute % 60, call.c_str());
  return {call + ".log", ReadLog(Log(call, {line}), {})};
}

// The ADIF log of UA3ABC, its clock `offset` minutes off, working the five
// partners at 10:00, 10:10, ... 10:40 true time with 40 seconds past the
// minute (the partners log the minute only, one of them a minute late).
std::vector<CheckEntry> ClockContest(int offset) {
  const char* partners[] = {"UA1AAA", "UA1ABB", "UA1ACC", "UA1ADD", "UA1AEE"};
  std::vector<std::array<std::string, 4>> qsos;
  std::vector<CheckEntry> entries;
  for (int n = 0; n < 5; ++n) {
    const DateTime logged = DateTime::FromCivil(2012, 3, 5, 10, 10 * n, 40);
    const DateTime shifted{logged.days + offset / 1440.0, DateTimeStatus::kValid, 0};
    qsos.push_back({partners[n], shifted.Format("%Y%m%d"), shifted.Format("%H%M%S"), "001 001"});
    entries.push_back(PartnerAt(partners[n], 10 * n + (n == 3 ? 1 : 0)));
  }
  entries.push_back({"ua3abc.adi", ReadLog(AdifLog("UA3ABC", qsos), {})});
  return entries;
}

// A log that keeps seconds against logs that keep minutes: its offset is
// found to the minute, one exactly at the threshold included, and every
// QSO is confirmed once it is taken out.
TEST(CheckContest, ClockOffsetsAreExactWholeMinutes) {
  for (const int offset : {2, -2, 3, 7, -13, 60, 120, -120, 180, -180, 1, 0}) {
    const CheckResult result = CheckContest(ClockContest(offset), testing::InstalledCountries(), {});
    const auto log = std::find_if(result.logs.begin(), result.logs.end(), [](const CheckedLog& l) { return l.call == "UA3ABC"; });
    ASSERT_NE(log, result.logs.end());
    // A minute off stays within the threshold: matched as it is.
    EXPECT_EQ(log->clockOffsetMinutes, std::abs(offset) >= 2 ? offset : 0) << offset;
    EXPECT_EQ(log->outcomeCounts[static_cast<std::size_t>(Outcome::kConfirmed)], 5) << offset;
    for (const CheckedLog& partner : result.logs) {
      EXPECT_EQ(partner.clockOffsetMinutes, partner.call == "UA3ABC" ? log->clockOffsetMinutes : 0) << offset;
    }
  }
}

// A bust, and two minutes later a QSO with a station that sends no log and
// whose call is one swap from the busted one: the other side's QSO is the
// evidence of the bust, the nearer line, not of the later one, however the
// calls happen to be numbered (a third log naming that station).
TEST(CheckContest, BustEvidenceGoesToTheNearestLine) {
  for (const bool thirdLog : {false, true}) {
    std::vector<CheckEntry> entries;
    entries.push_back({"a.log", ReadLog(Log("UA3ABC", {"3550 CW 2012-03-05 2349 UA3ABC 599 001 UA9KLX 599 001",
                                                         "3550 CW 2012-03-05 2351 UA3ABC 599 002 UA9KML 599 001"}),
                                        {})});
    entries.push_back({"b.log", ReadLog(Log("UA9KLM", {"3550 CW 2012-03-05 2349 UA9KLM 599 001 UA3ABC 599 001"}), {})});
    if (thirdLog) {
      entries.push_back({"d.log", ReadLog(Log("RA1AAA", {"7020 CW 2012-03-05 2000 RA1AAA 599 001 UA9KML 599 007"}), {})});
    }
    const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
    const auto find = [&](const char* call) -> const CheckedLog& {
      return *std::find_if(result.logs.begin(), result.logs.end(), [&](const CheckedLog& l) { return l.call == call; });
    };
    const CheckedLog &a = find("UA3ABC"), &b = find("UA9KLM");
    EXPECT_EQ(a.qsos[0].outcome, Outcome::kBustedCall) << thirdLog;
    EXPECT_EQ(a.qsos[1].outcome, thirdLog ? Outcome::kNotCheckable : Outcome::kUnique) << thirdLog;
    EXPECT_EQ(b.qsos[0].outcome, Outcome::kPartnersError) << thirdLog;
    EXPECT_EQ(b.qsos[0].partnerQso, 0) << thirdLog;
  }
}

// A small log is corrected when at least three QSOs agree on its clock and
// they are at least half of those checked; one or two QSOs never decide it.
TEST(CheckContest, SmallLogsClocksNeedThreeAgreeingQsos) {
  const struct {
    int qsos;      // with partners who keep the right time
    int strays;    // with partners who logged them at a time of their own
    int expected;  // the offset found
  } cases[] = {{4, 0, 60}, {3, 0, 60}, {3, 3, 60}, {2, 0, 0}, {3, 4, 0}};
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    std::vector<CheckEntry> entries;
    for (int n = 0; n < c.qsos + c.strays; ++n) {
      const std::string partner = "UA1A" + std::string(1, static_cast<char>('A' + n)) + "A";
      char line[96];
      // Logged an hour late, 20 minutes apart; a stray's partner has it 5 hours off instead.
      std::snprintf(line, sizeof line, "3550 CW 2012-03-05 %02d%02d UA3ABC 599 001 %s 599 001", 11 + n / 3,
                    (n % 3) * 20, partner.c_str());
      lines.push_back(line);
      const int trueMinute = n * 20 + (n >= c.qsos ? 5 * 60 - 60 + 7 * n : 0);
      entries.push_back(PartnerAt(partner, trueMinute));
    }
    entries.push_back({"a.log", ReadLog(Log("UA3ABC", lines), {})});
    const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
    const auto log = std::find_if(result.logs.begin(), result.logs.end(), [](const CheckedLog& l) { return l.call == "UA3ABC"; });
    EXPECT_EQ(log->clockOffsetMinutes, c.expected) << c.qsos << " + " << c.strays;
    EXPECT_EQ(log->outcomeCounts[static_cast<std::size_t>(Outcome::kConfirmed)], c.expected != 0 ? c.qsos : 0)
        << c.qsos << " + " << c.strays;
  }
}

// The checker against a contest whose truth is known: every outcome found
// with at least 99 % recall and 99 % precision, every wrong clock to the
// minute. The second contest has many more wrong clocks and stations one
// character apart.
class SimulatedCheck : public ::testing::TestWithParam<SimulationSize> {};

TEST_P(SimulatedCheck, FindsWhatTheContestKnows) {
  const SimulatedContest contest = SimulateContest(GetParam());
  // What found faults before: busts followed by a QSO with a station one
  // swap away that sends no log.
  EXPECT_GT(contest.bustsBeforeATwin, 0u);
  const CheckResult result = CheckContest(testing::ReadSimulatedLogs(contest), testing::InstalledCountries(), {});
  ASSERT_TRUE(result.problems.empty()) << NotCheckedWords(result.problems.front(), PageLanguage::kEnglish);
  ASSERT_EQ(result.logs.size(), contest.logs.size());

  std::array<std::array<std::size_t, kOutcomes>, kOutcomes> confusion{};  // [expected][found]
  for (const auto& simulated : contest.logs) {
    const auto checked = std::find_if(result.logs.begin(), result.logs.end(),
                                      [&](const CheckedLog& log) { return log.call == simulated.call; });
    ASSERT_NE(checked, result.logs.end()) << simulated.call;
    ASSERT_EQ(checked->qsos.size(), simulated.expected.size()) << simulated.call;
    EXPECT_EQ(checked->clockOffsetMinutes, simulated.clockOffsetMinutes) << simulated.call;
    for (std::size_t q = 0; q < simulated.expected.size(); ++q) {
      ++confusion[static_cast<std::size_t>(simulated.expected[q])][static_cast<std::size_t>(checked->qsos[q].outcome)];
    }
  }
  for (std::size_t outcome = 0; outcome < kOutcomes; ++outcome) {
    std::size_t expected = 0, found = 0;
    for (std::size_t other = 0; other < kOutcomes; ++other) {
      expected += confusion[outcome][other];
      found += confusion[other][outcome];
    }
    const std::size_t right = confusion[outcome][outcome];
    const char* name = OutcomeName(static_cast<Outcome>(outcome));
    if (expected > 0) {
      EXPECT_GE(100.0 * static_cast<double>(right) / static_cast<double>(expected), 99.0) << "recall of " << name;
    }
    if (found > 0) {
      EXPECT_GE(100.0 * static_cast<double>(right) / static_cast<double>(found), 99.0) << "precision of " << name;
    }
    std::printf("%-16s expected %6zu found %6zu right %6zu\n", name, expected, found, right);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CheckContest, SimulatedCheck,
    ::testing::Values(SimulationSize{.stations = 300, .qsos = 40000, .seed = 2012, .rates = {}},
                      SimulationSize{.stations = 320,
                                     .qsos = 20000,
                                     .seed = 2026,
                                     .rates = {.bustedCall = 0.02, .wrongClock = 0.15, .twins = 0.25}}),
    [](const ::testing::TestParamInfo<SimulationSize>& param) { return "seed" + std::to_string(param.param.seed); });

}  // namespace
}  // namespace velmora
