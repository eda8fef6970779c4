/*
 * Checks what ResetContest replaces, what outlasts it and what happens when the disk refuses.
 * Dates, call and entry mode come from the request, log and bands are emptied, and the list of
 * refusals is built as error.ubn.new and then moved over error.ubn. The started panel and the
 * choice of Russian messages carry over to later resets of the same state. A list that cannot be
 * replaced does not stop the reset: the problem is kept until ReportResult adds it to its text.
 */
#include <functional>

#include "stats/result.h"
#include "tests/stats/contest_fixture.h"

namespace velmora::testing {
namespace {

TEST_F(ContestTest, ResetStartsThePanelOnceAndEmptiesTheLog) {
  EXPECT_EQ(Reset(), 1);
  EXPECT_EQ(AddQso(state, Qso()), 1);
  ASSERT_EQ(state.log.size(), 1);

  EXPECT_EQ(Reset(), 1);
  // Two resets have run by now, yet the panel was started once.
  EXPECT_EQ(os.startedPrograms, std::vector<std::string>{".\\Plugins\\Pelkar.exe"});
  EXPECT_TRUE(state.log.empty());
  EXPECT_EQ(state.bands.size(), 0);
}

TEST_F(ContestTest, ResetTakesDatesCallAndEntryMode) {
  Reset("UA3XYZ", "UA", 0);
  // The start has no year because the result title joins both texts, as in 05.03-06.03.2012.
  EXPECT_EQ(state.startText, "05.03");
  EXPECT_EQ(state.endText, "06.03.2012");
  EXPECT_EQ(state.myCall, "UA3XYZ");
  EXPECT_EQ(state.entryMode, 0);

  ResetRequest request;
  request.entryMode = 7;
  request.myCall = "DL1ABC";
  request.startTime = DateTime::Null();
  // The day count alone would make a date; the invalid status is what empties the text. Both texts
  // were filled by the first reset, so this also shows that old dates do not linger.
  request.endTime = DateTime{40973.0, DateTimeStatus::kInvalid, 0};
  ResetContest(state, request);
  EXPECT_EQ(state.startText, "");
  EXPECT_EQ(state.endText, "");
  EXPECT_EQ(state.myCall, "DL1ABC");
  EXPECT_EQ(state.entryMode, 7);
}

TEST_F(ContestTest, RussianMessagesAreSetByFourCountriesAndNeverCleared) {
  struct Case {
    const char* prefix;
    bool russian;
  };
  for (const Case& c : {Case{"UA", true}, Case{"UA2", true}, Case{"UA9", true}, Case{"UR", true},
                        Case{"UN", true}, Case{"EU", true}, Case{"DL", false}, Case{"ua9", false},
                        Case{"eu", false}, Case{"UA0", false}, Case{"", false}}) {
    // Each prefix needs its own state: the flag is never cleared, so after "UA" every later case
    // would read true.
    FakePlatform fresh;
    ScriptedDialog noDialog;
    ContestState contest(fresh, noDialog);
    ResetRequest request;
    request.myPrefix = c.prefix;
    ResetContest(contest, request);
    EXPECT_EQ(contest.russianMessages, c.russian) << c.prefix;
  }
  Reset("UA9ABC", "EU");
  Reset("DL1ABC", "DL");
  EXPECT_TRUE(state.russianMessages);
}

TEST_F(ContestTest, ResetWritesTheErrorLogTitle) {
  Reset("UA3XYZ");
  EXPECT_EQ(ErrorLogText(), "VELMORA TEST UBN file UA3XYZ\r\n\r\n");
  EXPECT_TRUE(os.messages.empty());

  // A second reset closes the first stream before it truncates the file.
  AddQso(state, Qso("UA3ABC", "80", "RTTY"));
  Reset("UA3QQQ");
  EXPECT_EQ(ErrorLogText(), "VELMORA TEST UBN file UA3QQQ\r\n\r\n");
  // One stream is open, the new list's, ready for refusals; a second would mean that the first
  // reset's was left open.
  EXPECT_EQ(os.openFiles, 1);
}

// The list of refused QSOs is replaced whole: when the new one cannot be
// made, the reset completes, the previous list stays as it was, nothing is
// left beside it, and the next result says why.
TEST_F(ContestTest, AnErrorLogThatCannotBeReplacedKeepsTheOldOneAndIsReported) {
  // Each case stops the replacement at a different point, and the message names the file
  // concerned: error.ubn.new when it cannot be created, error.ubn when the finished file cannot
  // take its place.
  struct Case {
    const char* name;
    std::function<void(FakePlatform&)> arrange;
    const char* problem;
  };
  const Case cases[] = {
      {"no new file", [](FakePlatform& disk) { disk.unwritable.insert("error.ubn.new"); },
       "Not saved: the list of refused QSOs (error.ubn.new: Permission denied)"},
      {"move refused", [](FakePlatform& disk) { disk.refuseRename = true; },
       "Not saved: the list of refused QSOs (error.ubn: Permission denied)"},
      {"read-only list", [](FakePlatform& disk) { disk.readOnly.insert("error.ubn"); },
       "Not saved: the list of refused QSOs (error.ubn: Permission denied)"},
  };
  for (const Case& c : cases) {
    FakePlatform disk;
    disk.files["error.ubn"] = "VELMORA TEST UBN file UA3OLD\r\n\r\nan older refusal\r\n";
    c.arrange(disk);
    ContestState contest(disk, dialog);
    ResetRequest request;
    request.myCall = "UA3XYZ";
    request.myPrefix = "UA";
    EXPECT_EQ(ResetContest(contest, request), 1) << c.name;
    // With no list open the refusal's line is dropped; it must not end up in the older contest's
    // file, which is compared next.
    EXPECT_EQ(AddQso(contest, Qso("UA3ABC", "80", "RTTY")), 0) << c.name;
    EXPECT_EQ(disk.files["error.ubn"], "VELMORA TEST UBN file UA3OLD\r\n\r\nan older refusal\r\n") << c.name;
    // Where the move was refused the new file already existed, so the reset has to remove it
    // again.
    EXPECT_EQ(disk.files.count("error.ubn.new"), 0u) << c.name;
    EXPECT_EQ(disk.openFiles, 0) << c.name;
    int score = 0;
    const std::string text = ReportResult(contest, &score);
    EXPECT_NE(text.find(c.problem), std::string::npos) << c.name << "\n" << text;
  }
}

// A reset left "error.ubn.new" behind (or a link was put there): the next
// reset replaces it and the list is whole.
TEST_F(ContestTest, AStaleNewErrorLogIsNotReused) {
  os.files["error.ubn.new"] = "half a title";
  Reset("UA3XYZ");
  // An exact match shows that the stale text was discarded and not written after.
  EXPECT_EQ(ErrorLogText(), "VELMORA TEST UBN file UA3XYZ\r\n\r\n");
  EXPECT_EQ(os.files.count("error.ubn.new"), 0u);
  // The list was opened under its temporary name; later lines must still reach it after the move.
  AddQso(state, Qso("UA3ABC", "80", "RTTY"));
  EXPECT_NE(ErrorLogText().find("RTTY"), std::string::npos);
}

TEST(SetName, OnlyTheFirstSetHasAName) {
  // The name ends in a space. An index without a name gives an empty string and not null, so the
  // result can be used unchecked.
  EXPECT_STREQ(SetName(0), "Velmora ");
  EXPECT_STREQ(SetName(1), "");
  EXPECT_STREQ(SetName(-1), "");
}

}  // namespace
}  // namespace velmora::testing
