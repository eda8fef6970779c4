/*
 * Checks the way of a committee's decision from CSV text to the checked contest. Text is split
 * into rows that remember their source line, rows are read into decisions or errors, and
 * CheckContest ties each decision to a QSO by call, partner, band, mode and minute. Results refer
 * back to a decision by its index in the list passed in, which the reports use to quote the
 * committee's reason.
 */
#include "scoring/committee_decision.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "logs/csv_rows.h"
#include "reports/check_output.h"
#include "scoring/check.h"
#include "simulation/installed_countries.h"

namespace velmora {
namespace {

std::string Log(const std::string& call, const std::vector<std::string>& qsos) {
  std::string text = "START-OF-LOG: 2.0\nCALLSIGN: " + call + "\nCATEGORY: A-CW\n";
  for (const std::string& qso : qsos) text += "QSO: " + qso + "\n";
  return text + "END-OF-LOG:\n";
}

constexpr const char* kHeader = "call,partner,band,mode,time,decision,reason\n";

TEST(CsvRows, QuotedFieldsLineEndsAndFaults) {
  // The byte order mark is a literal of its own because a hex escape swallows the hex digits after
  // it, and the a of "a,b" is one. Rows carry the line they begin on in the raw text: the blank
  // line is 2, the quoted line break stretches the next row over 3 and 4, so the last is on 5.
  const CsvRows rows = ReadCsvRows("\xEF\xBB\xBF" "a,b\r\n\r\n\"x, \"\"y\"\"\",\"two\nlines\"\nlast,\n");
  ASSERT_TRUE(rows.error.empty()) << rows.error;
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[0].fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rows.rows[1].line, 3u);
  EXPECT_EQ(rows.rows[1].fields, (std::vector<std::string>{"x, \"y\"", "two\nlines"}));
  EXPECT_EQ(rows.rows[2].line, 5u);
  EXPECT_EQ(rows.rows[2].fields, (std::vector<std::string>{"last", ""}));

  const CsvRows open = ReadCsvRows("a\n\"never closed,\n\n");
  EXPECT_EQ(open.errorLine, 2u);
  EXPECT_NE(open.error.find("never closed"), std::string::npos);
  const CsvRows trailing = ReadCsvRows("\"a\"b,c\n");
  EXPECT_EQ(trailing.errorLine, 1u);
}

// Every fault of a row is named with its line, and a row with a fault is
// not taken; the good rows are read whatever the case and blanks.
TEST(CommitteeDecisions, EachFaultNamedWithItsLine) {
  // The first row holds what is forgiven: lower case, blanks around a field, a frequency in kHz
  // for the band. Its reason contains a comma and needs the quotes to stay one column.
  const CommitteeDecisions good = ReadCommitteeDecisions(
      std::string(kHeader) + " ua3abc , ua1aaa,1830,cw,2012-03-05 0810,Upheld,\"the partner, by his own word\"\n"
                             "UA3ABC,UA1AAA,80,PH,2012-03-05 0811,rejected,no evidence\n");
  ASSERT_TRUE(good.errors.empty()) << good.errors.front();
  ASSERT_EQ(good.decisions.size(), 2u);
  EXPECT_EQ(good.decisions[0].call, "UA3ABC");
  EXPECT_EQ(good.decisions[0].partner, "UA1AAA");
  EXPECT_TRUE(good.decisions[0].upheld);
  EXPECT_EQ(good.decisions[0].reason, "the partner, by his own word");
  EXPECT_FALSE(good.decisions[1].upheld);
  EXPECT_EQ(good.decisions[1].line, 3u);

  // Each row departs from a good one in a single respect, so exactly one error is expected, and
  // named is a piece of its message. February 30 and 2460 have the right shape but are no day and
  // no time; the unquoted comma in the last row makes eight columns of seven.
  const struct {
    std::string row;
    const char* named;
  } faults[] = {
      {"UA3 ABC,UA1AAA,80,CW,2012-03-05 0810,upheld,x", "the call"},
      {"UA3ABC,,80,CW,2012-03-05 0810,upheld,x", "the partner"},
      {"UA3ABC,UA1AAA,99999,CW,2012-03-05 0810,upheld,x", "the band"},
      {"UA3ABC,UA1AAA,80,SSB,2012-03-05 0810,upheld,x", "the mode"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 8:10,upheld,x", "the time"},
      {"UA3ABC,UA1AAA,80,CW,2012-02-30 0810,upheld,x", "the time"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 2460,upheld,x", "the time"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 0810,granted,x", "neither upheld nor rejected"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 0810,upheld,", "the reason is empty"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 0810,upheld,\"two\nlines\"", "one line"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 0810,upheld,\xff", "one line of UTF-8"},
      {"UA3ABC,UA1AAA,80,CW,2012-03-05 0810,upheld,a,b", "8 columns"},
  };
  for (const auto& fault : faults) {
    const CommitteeDecisions read = ReadCommitteeDecisions(std::string(kHeader) + "\n" + fault.row + "\n");
    EXPECT_TRUE(read.decisions.empty()) << fault.row;
    ASSERT_EQ(read.errors.size(), 1u) << fault.row;
    EXPECT_TRUE(read.errors[0].starts_with("line 3: ")) << read.errors[0];
    EXPECT_NE(read.errors[0].find(fault.named), std::string::npos) << read.errors[0];
  }
  // The same QSO twice, once in kHz and once in metres, and a wrong header.
  const CommitteeDecisions twice = ReadCommitteeDecisions(std::string(kHeader) +
                                                          "UA3ABC,UA1AAA,3550,CW,2012-03-05 0810,upheld,x\n"
                                                          "UA3ABC,UA1AAA,80,CW,2012-03-05 0810,rejected,y\n");
  // 3550 kHz lies in the 80 metre band, so both rows name one QSO. Repeats must be sought by band,
  // not by the column as written.
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_EQ(twice.errors[0], "line 3: the same QSO is decided on line 2 already");
  EXPECT_FALSE(ReadCommitteeDecisions("call,band\nUA3ABC,80\n").errors.empty());
  EXPECT_FALSE(ReadCommitteeDecisions("").errors.empty());
}

// What the desk writes, the command line reads back the same.
TEST(CommitteeDecisions, RowsWrittenReadBack) {
  // Commas and double quotes are what a CSV writer must escape; a reason with both comes back
  // whole only if the row does so.
  CommitteeDecision decision{"UA3ABC", "UA1AAA", "3550", "CW", "2012-03-05 0810", true, "he said \"yes\", twice"};
  const CommitteeDecisions read =
      ReadCommitteeDecisions(CommitteeDecisionsHeader() + CommitteeDecisionRow(decision));
  ASSERT_TRUE(read.errors.empty()) << read.errors.front();
  ASSERT_EQ(read.decisions.size(), 1u);
  EXPECT_EQ(read.decisions[0].reason, decision.reason);
  EXPECT_EQ(read.decisions[0].time, decision.time);
}

class DecisionsApplied : public ::testing::Test {
 protected:
  // UA3ABC busts UA1AAA's call at 0810 (the partner's error on UA1AAA's
  // side), and UA1AAA has nothing of UA3ABC's 0841 QSO.
  CheckResult Check(std::vector<CommitteeDecision> decisions) {
    // Both logs have 0810 with the same numbers, and the calls differ in one letter, UA1AAB for
    // UA1AAA. That makes the pair a busted call, not two unrelated QSOs. The 0910 QSO agrees on
    // both sides.
    std::vector<CheckEntry> entries;
    entries.push_back({"a.log", ReadLog(Log("UA3ABC", {"3550 CW 2012-03-05 0810 UA3ABC 599 001 UA1AAB 599 001",
                                                         "3550 CW 2012-03-05 0841 UA3ABC 599 002 UA1AAA 599 002",
                                                         "7020 CW 2012-03-05 0910 UA3ABC 599 003 UA1AAA 599 003"}),
                                        {})});
    entries.push_back({"b.log", ReadLog(Log("UA1AAA", {"3550 CW 2012-03-05 0810 UA1AAA 599 001 UA3ABC 599 001",
                                                         "7020 CW 2012-03-05 0910 UA1AAA 599 003 UA3ABC 599 003"}),
                                        {})});
    CheckOptions options;
    options.decisions = std::move(decisions);
    return CheckContest(std::move(entries), testing::InstalledCountries(), options);
  }
  // Returns a reference into result.logs, so the result must outlive it. The call must have a log
  // there, as the iterator is dereferenced at once.
  static const CheckedLog& Of(const CheckResult& result, const char* call) {
    return *std::find_if(result.logs.begin(), result.logs.end(), [&](const CheckedLog& l) { return l.call == call; });
  }
};

TEST_F(DecisionsApplied, UpheldCountsWithThePartnersSideRejectedChangesNothing) {
  const CheckResult before = Check({});
  ASSERT_EQ(Of(before, "UA3ABC").qsos[0].outcome, Outcome::kBustedCall);
  ASSERT_EQ(Of(before, "UA1AAA").qsos[0].outcome, Outcome::kPartnersError);
  ASSERT_EQ(Of(before, "UA3ABC").qsos[1].outcome, Outcome::kNotInLog);

  // Upheld on the busted side: both sides of that QSO count again.
  const CheckResult upheld = Check({{"UA3ABC", "UA1AAB", "80", "CW", "2012-03-05 0810", true, "a typing slip"},
                                    {"UA3ABC", "UA1AAA", "3550", "CW", "2012-03-05 0841", false, "no sign of it"}});
  // The first decision names UA1AAB, the partner as UA3ABC logged it, not the station really
  // worked, and its band 80 finds the QSO logged on 3550 kHz.
  const CheckedLog &a = Of(upheld, "UA3ABC"), &b = Of(upheld, "UA1AAA");
  EXPECT_EQ(a.qsos[0].outcome, Outcome::kConfirmed);
  EXPECT_EQ(a.qsos[0].decision, 0);
  EXPECT_EQ(b.qsos[0].outcome, Outcome::kConfirmed);
  EXPECT_EQ(b.qsos[0].decision, 0);
  EXPECT_EQ(a.qsos[1].outcome, Outcome::kNotInLog);
  // A rejected decision leaves the outcome alone but is still recorded on the QSO, so it does not
  // end up among the unused ones.
  EXPECT_EQ(a.qsos[1].decision, 1);
  EXPECT_TRUE(upheld.unusedDecisions.empty());
  // One more QSO and one fewer penalty for UA3ABC, one more QSO for UA1AAA.
  EXPECT_EQ(a.checkedQsos, Of(before, "UA3ABC").checkedQsos + 1);
  EXPECT_LT(a.penalties, Of(before, "UA3ABC").penalties);
  EXPECT_EQ(b.checkedQsos, Of(before, "UA1AAA").checkedQsos + 1);

  // The reports list both decisions with the committee's reason.
  const std::size_t index = static_cast<std::size_t>(&a - upheld.logs.data());
  // EntrantReport takes a position in logs. Because a refers to an element of that vector, its
  // distance from the first element is that position.
  const std::string report = EntrantReport(upheld, index);
  EXPECT_NE(report.find("counted by the committee's decision: a typing slip"), std::string::npos) << report;
  EXPECT_NE(report.find("not in log: not in the log of UA1AAA; the committee kept the check's verdict: no sign of it"),
            std::string::npos)
      << report;
  EXPECT_NE(ResultsJson(upheld).find("\"committeeDecisions\""), std::string::npos);
  EXPECT_EQ(ResultsJson(before).find("committeeDecisions"), std::string::npos);
}

// A decision that names nothing is kept aside and said, never dropped:
// a call without a log, a minute, band or mode the log does not hold.
TEST_F(DecisionsApplied, DecisionsThatNameNoQsoAreKeptAside) {
  // RA9ZZZ has no log here. The other three each miss UA3ABC's 0810 QSO by one field: 0811 for
  // 0810, 40 for 80, PH for CW.
  const CheckResult result = Check({{"RA9ZZZ", "UA1AAA", "80", "CW", "2012-03-05 0810", true, "x"},
                                    {"UA3ABC", "UA1AAB", "80", "CW", "2012-03-05 0811", true, "x"},
                                    {"UA3ABC", "UA1AAB", "40", "CW", "2012-03-05 0810", true, "x"},
                                    {"UA3ABC", "UA1AAB", "80", "PH", "2012-03-05 0810", true, "x"}});
  ASSERT_EQ(result.unusedDecisions.size(), 4u);
  EXPECT_TRUE(result.unusedDecisions[0].noLog);
  EXPECT_FALSE(result.unusedDecisions[1].noLog);
  // A near miss is not applied to the closest QSO: the busted call stands although the decisions
  // say upheld.
  EXPECT_EQ(Of(result, "UA3ABC").qsos[0].outcome, Outcome::kBustedCall);
  EXPECT_NE(ResultsJson(result).find("\"applied\": false"), std::string::npos);
}

}  // namespace
}  // namespace velmora
