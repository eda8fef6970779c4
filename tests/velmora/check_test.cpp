#include "velmora/check.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/simulated_contest.h"

namespace velmora {
namespace {

using testing::SimulateContest;
using testing::SimulatedContest;
using testing::SimulationSize;

const CountryFile& Countries() {
  static const CountryFile countries = [] {
    std::ifstream in("/usr/share/hamradio-files/cty.dat", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return ReadCountryFile(bytes.str());
  }();
  return countries;
}

std::vector<CheckEntry> EntriesOf(const SimulatedContest& contest) {
  std::vector<CheckEntry> entries;
  for (const auto& log : contest.logs) entries.push_back({log.file, ReadLog(log.text, {.digitalMode = "BPSK31"})});
  return entries;
}

TEST(CallsAreClose, OneCharacterChangedAddedDroppedOrTwoSwapped) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"UA3ABC", "UA3ABD", true},  {"UA3ABC", "UA3AB", true},   {"UA3AB", "UA3ABC", true},
      {"UA3ABC", "UA3BAC", true},  {"UA3ABC", "UA3ABC", false}, {"UA3ABC", "UA3XYZ", false},
      {"UA3ABC", "UA3CBA", false}, {"UA3ABC", "UA3ABCDE", false}, {"UA3ABC", "XUA3ABC", true},
  };
  for (const auto& [a, b, close] : cases) EXPECT_EQ(CallsAreClose(a, b), close) << a << " " << b;
}

// The checker against a contest whose truth is known: every outcome found
// with at least 99 % recall and 99 % precision.
TEST(CheckContest, FindsWhatTheSimulatedContestKnows) {
  const SimulatedContest contest = SimulateContest({.stations = 300, .qsos = 40000, .seed = 2012, .rates = {}});
  const CheckResult result = CheckContest(EntriesOf(contest), Countries(), {});
  ASSERT_TRUE(result.problems.empty()) << result.problems.front();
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

}  // namespace
}  // namespace velmora
