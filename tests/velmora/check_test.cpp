/*
 * Tests the contest checker on pairs of calls, on small handwritten logs and on a large simulated
 * contest. Log makes a Cabrillo text, ReadLog parses it, and CheckContest takes the entries over
 * and returns the checked logs with an outcome for each QSO, along with the problems of the logs
 * it left out. The small tests fix exact pairings and points, while the large one compares
 * outcomes with those the simulation recorded and allows a small share of differences.
 */
#include "velmora/check.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "contest/contest_modes.h"
#include "contest/summary.h"
#include "tests/support/installed_countries.h"
#include "tests/support/simulated_contest.h"

namespace velmora {
namespace {

using testing::SimulateContest;
using testing::SimulatedContest;
using testing::SimulationSize;

// Close means exactly one step apart, so equal calls are not close. BAC for ABC swaps two
// neighbours and passes; CBA swaps letters with another between them and does not. Dropping and
// adding are both tried, as the order of the arguments must not matter.
TEST(CallsAreClose, OneCharacterChangedAddedDroppedOrTwoSwapped) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"UA3ABC", "UA3ABD", true},  {"UA3ABC", "UA3AB", true},   {"UA3AB", "UA3ABC", true},
      {"UA3ABC", "UA3BAC", true},  {"UA3ABC", "UA3ABC", false}, {"UA3ABC", "UA3XYZ", false},
      {"UA3ABC", "UA3CBA", false}, {"UA3ABC", "UA3ABCDE", false}, {"UA3ABC", "XUA3ABC", true},
  };
  for (const auto& [a, b, close] : cases) EXPECT_EQ(CallsAreClose(a, b), close) << a << " " << b;
}

// Lines end in a bare line feed here, while the simulated logs use CR LF, so the reader meets
// both. An empty list still gives a whole log, from its start line to its end line.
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
  // The lines below index the logs, so a wrong count has to stop the test here.
  ASSERT_EQ(result.logs.size(), 2u);
  const CheckedLog& a = result.logs[1];  // sorted by call: UA1AAA, UA3ABC
  ASSERT_EQ(a.call, "UA3ABC");
  // 0810 pairs with 0812 and 0841 with 0842. For 0910 the nearest is 0842, 28 minutes away and
  // already taken, so nothing is left to confirm it.
  EXPECT_EQ(a.qsos[0].outcome, Outcome::kConfirmed);
  EXPECT_EQ(a.qsos[1].outcome, Outcome::kConfirmed);
  EXPECT_EQ(a.qsos[2].outcome, Outcome::kNotInLog);
  // partnerQso is an index into the other log's QSOs, counted from 0.
  EXPECT_EQ(a.qsos[0].partnerQso, 0);
  EXPECT_EQ(a.qsos[1].partnerQso, 1);
  // Two CW QSOs of one point each count; the third costs three points.
  EXPECT_EQ(a.checkedQsos, 2);
  EXPECT_EQ(a.penalties, 3 * FindContestMode("CW")->points);
  // With one point for a CW QSO this is max(0, 2 - 3) = 0: the penalty may use up the points but
  // not take them below zero.
  EXPECT_EQ(a.checkedPoints, std::max(0, 2 * FindContestMode("CW")->points - a.penalties));
  EXPECT_EQ(a.checkedScore, ClaimedScore(a.checkedPoints, a.checkedRegions, a.checkedDxcc));
  // Seen from the other log both of its QSOs are confirmed too, so the pairing holds in both
  // directions.
  EXPECT_EQ(result.logs[0].outcomeCounts[static_cast<std::size_t>(Outcome::kConfirmed)], 2);
}

// The problems are expected in the order the entries came in. Of two logs with one call the first
// stays in the results and the second is named.
TEST(CheckContest, LogsWithoutACallOrTwiceAreNamedAndLeftOut) {
  std::vector<CheckEntry> entries;
  entries.push_back({"none.log", ReadLog("START-OF-LOG: 2.0\nEND-OF-LOG:\n", {})});
  entries.push_back({"first.log", ReadLog(Log("UA3ABC", {}), {})});
  entries.push_back({"second.log", ReadLog(Log("UA3ABC", {}), {})});
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  EXPECT_EQ(result.logs.size(), 1u);
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_NE(result.problems[0].find("none.log"), std::string::npos);
  EXPECT_NE(result.problems[1].find("second.log: a second log of UA3ABC"), std::string::npos);
}

// The checker against a contest whose truth is known: every outcome found
// with at least 99 % recall and 99 % precision.
TEST(CheckContest, FindsWhatTheSimulatedContestKnows) {
  // The fixed seed gives the same contest on each run of one build, so a failure can be repeated.
  const SimulatedContest contest = SimulateContest({.stations = 300, .qsos = 40000, .seed = 2012, .rates = {}});
  const CheckResult result = CheckContest(testing::ReadSimulatedLogs(contest), testing::InstalledCountries(), {});
  ASSERT_TRUE(result.problems.empty()) << result.problems.front();
  ASSERT_EQ(result.logs.size(), contest.logs.size());

  std::array<std::array<std::size_t, kOutcomes>, kOutcomes> confusion{};  // [expected][found]
  for (const auto& simulated : contest.logs) {
    const auto checked = std::find_if(result.logs.begin(), result.logs.end(),
                                      [&](const CheckedLog& log) { return log.call == simulated.call; });
    ASSERT_NE(checked, result.logs.end()) << simulated.call;
    // Equal lengths let one index serve both lists; a line lost in reading would shift every
    // comparison after it.
    ASSERT_EQ(checked->qsos.size(), simulated.expected.size()) << simulated.call;
    // The entries carry no offset, so the checker has to work it out from the logged times.
    EXPECT_EQ(checked->clockOffsetMinutes, simulated.clockOffsetMinutes) << simulated.call;
    for (std::size_t q = 0; q < simulated.expected.size(); ++q) {
      ++confusion[static_cast<std::size_t>(simulated.expected[q])][static_cast<std::size_t>(checked->qsos[q].outcome)];
    }
  }
  for (std::size_t outcome = 0; outcome < kOutcomes; ++outcome) {
    std::size_t expected = 0, found = 0;
    for (std::size_t other = 0; other < kOutcomes; ++other) {
      // A row adds up what was expected and a column what was found. Recall is right / expected
      // and precision right / found: 198 right of 200 is 99 % and passes, 197 is 98.5 % and fails.
      expected += confusion[outcome][other];
      found += confusion[other][outcome];
    }
    const std::size_t right = confusion[outcome][outcome];
    const char* name = OutcomeName(static_cast<Outcome>(outcome));
    // An outcome that was not expected, or below not found, has no ratio; skipping it avoids a
    // division by zero.
    if (expected > 0) {
      EXPECT_GE(100.0 * static_cast<double>(right) / static_cast<double>(expected), 99.0) << "recall of " << name;
    }
    if (found > 0) {
      EXPECT_GE(100.0 * static_cast<double>(right) / static_cast<double>(found), 99.0) << "precision of " << name;
    }
    std::printf("%-16s expected %6zu found %6zu right %6zu\n", name, expected, found, right);
  }
}

}  // namespace
}  // namespace velmora
