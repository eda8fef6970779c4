/*
 * Checks the result table, the score and where the score goes. The score is the total points times
 * the sum of regions and DXCC prefixes, both counted afresh on each band. ReportResult hands it
 * out through the pointer, keeps it in state.lastScore and stores it as Claimed in the ini file;
 * when that last step fails, the other two must still be right. Most tests fill the log through
 * AddQso, but records that intake would refuse are put into state.log and state.bands directly.
 */
#include "stats/result.h"

#include "tests/stats/contest_fixture.h"
#include "tests/support/failing_platform.h"

namespace velmora::testing {
namespace {

// Dates and call are those of the fixture's default Reset, so this header fits only tests that ran
// it.
constexpr const char* kHeader =
    "\t\t\tVELMORA 05.03-06.03.2012\r\n\t\t\t\tContestant: UA3XYZ\r\n"
    "\tQSOs\tPoints\tObl\tDXCC\tBPSK31\tBPSK63\tBPSK125\tCW\tSSB\r\n";

class ScoreTest : public ContestTest {
 protected:
  void SetUp() override { Reset(); }

  // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a QSO
  // too few.
  void Log(const char* call, const char* prefix, const char* band, const char* mode, int minute) {
    QsoRequest qso = Qso(call, band, mode, 12, minute);
    qso.dxccPrefix = prefix;
    ASSERT_EQ(AddQso(state, qso), 1) << call;
  }

  // The default "(none)" tells a value that was never stored from a stored "0".
  std::string Claimed() { return os.ReadProfileValue("Plugins\\KORVA.ini", "Settings", "Claimed", "(none)"); }

  // Starts at a value that no test expects, so that a result of 0 is seen to have been written.
  int score = 12345;
};

TEST_F(ScoreTest, WorkedExample) {
  // CW and BPSK31 give 2 points each and SSB 1, so 5 in all. Regions MA and SP make 2, prefixes UA
  // and DL make 2, and 5*(2+2) is 20.
  Log("UA3ABC", "UA", "80", "CW", 1);    // region MA
  Log("DL1ABC", "DL", "80", "SSB", 2);
  Log("UA1ABC", "UA", "80", "BPSK31", 3);  // region SP
  const std::string text = ReportResult(state, &score);
  EXPECT_EQ(text, std::string(kHeader) +
                      "80\t 3\t 5\t 2\t 2\t 1\t 0\t 0\t 1\t 1\r\n"
                      "Total\t 3\t 5\t 2\t 2\t 1\t 0\t 0\t 1\t 1\r\n"
                      "\r\nScore: 5*(2+2) = 20");
  EXPECT_EQ(score, 20);
  EXPECT_EQ(state.lastScore, 20);
  EXPECT_EQ(Claimed(), "20");
  EXPECT_EQ(os.files["Plugins\\KORVA.ini"], "[Settings]\r\nClaimed=20\r\n");
}

TEST_F(ScoreTest, EmptyLog) {
  EXPECT_STREQ(ReportResult(state, &score),
               (std::string(kHeader) + "Total\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\r\n\r\nScore: 0*(0+0) = 0").c_str());
  EXPECT_EQ(score, 0);
  EXPECT_EQ(state.lastScore, 0);
  EXPECT_EQ(Claimed(), "0");
}

TEST_F(ScoreTest, CountsPerBandAndModeColumns) {
  Log("UA3ABC", "UA", "80", "CW", 1);
  Log("UA3ABD", "UA", "80", "BPSK62", 2);   // BPSK63 column, 2 points; MA again on 80
  Log("UA3ABC", "UA", "40", "BPSK125", 3);  // MA again, but on another band
  Log("K1AB", "", "40", "SSB", 4);          // an empty prefix is a DXCC like any other
  Log("K1AC", "", "40", "SSB", 5);
  Log("UA3ABE", "UA", "20", "BPSK63", 6);
  ASSERT_EQ(RemoveQso(state, Qso("UA3ABE", "20", "BPSK63")), 1);  // 20 keeps a row of zeros

  // A record with an empty call: left out of every band row, in the total's QSO count.
  QsoRequest blank = Qso("", "80", "CW", 12, 7);
  blank.dxccPrefix = "DL";
  ASSERT_EQ(AddQso(state, blank), 1);

  // The total of 6 QSOs is 2+3+0 from the rows plus the blank call, which brings neither points
  // nor its prefix DL. Points are 4+4, regions 1+1 and prefixes 1+2, hence 8*(2+3) = 40.
  EXPECT_EQ(std::string(ReportResult(state, &score)),
            std::string(kHeader) +
                "80\t 2\t 4\t 1\t 1\t 0\t 1\t 0\t 1\t 0\r\n"
                "40\t 3\t 4\t 1\t 2\t 0\t 0\t 1\t 0\t 2\r\n"
                "20\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\r\n"
                "Total\t 6\t 8\t 2\t 3\t 0\t 1\t 1\t 1\t 2\r\n"
                "\r\nScore: 8*(2+3) = 40");
  EXPECT_EQ(score, 40);
}

// Multipliers are counted per band however many bands there are: the same
// region and prefix on each of 70 bands count on every one, twice on one once.
TEST_F(ScoreTest, ManyBandsEachCountTheirOwnMultipliers) {
  constexpr int kBands = 70;
  for (int band = 0; band < kBands; ++band) {
    // Counting from 100 keeps the names the same length, B100 to B169.
    const std::string name = "B" + std::to_string(100 + band);
    Log("UA3ABC", "UA", name.c_str(), "CW", 1);
    Log("UA3ABD", "UA", name.c_str(), "CW", 2);  // the same region MA and prefix UA again
  }
  const std::string text = ReportResult(state, &score);
  EXPECT_NE(text.find("B169\t 2\t 4\t 1\t 1\t"), std::string::npos);
  EXPECT_NE(text.find("B100\t 2\t 4\t 1\t 1\t"), std::string::npos);
  EXPECT_NE(text.find("Total\t 140\t 280\t 70\t 70\t"), std::string::npos) << text;
  // 70 bands with two CW QSOs each give 140 QSOs and 280 points; 70 regions and 70 prefixes make
  // the factor 140.
  EXPECT_EQ(score, 280 * 140);
}

TEST_F(ScoreTest, ModesOutsideTheContestCountAsQsosWithoutPoints) {
  QsoRecord record;
  record.call = "DL1ABC";
  record.dxccPrefix = "DL";
  record.band = "80";
  record.mode = "RTTY";
  // Adding to the log directly bypasses intake, which otherwise lists the band; without this the
  // table would have no row for 80.
  state.bands.Add("80");
  ASSERT_TRUE(state.log.AppendUnlessLogged(record));
  // The prefix DL still counts as a multiplier, but with no points the product stays 0.
  EXPECT_EQ(std::string(ReportResult(state, &score)),
            std::string(kHeader) + "80\t 1\t 0\t 0\t 1\t 0\t 0\t 0\t 0\t 0\r\n" +
                "Total\t 1\t 0\t 0\t 1\t 0\t 0\t 0\t 0\t 0\r\n\r\nScore: 0*(0+1) = 0");
}

TEST_F(ScoreTest, NullScorePointerIsNotWrittenThrough) {
  Log("UA3ABC", "UA", "80", "CW", 1);
  EXPECT_NE(ReportResult(state, nullptr), nullptr);
  // One CW QSO gives 2*(1+1) = 4, kept and stored even though the caller asked for no score.
  EXPECT_EQ(state.lastScore, 4);
  EXPECT_EQ(Claimed(), "4");
}

TEST_F(ContestTest, BeforeAnyResetTheTitleHasEmptyDatesAndCall) {
  int score = -5;
  const std::string text = ReportResult(state, &score);
  // The 48 characters are 14 for the title line, 18 for the contestant line and the first 16 of
  // the column heads.
  EXPECT_EQ(text.substr(0, 48), "\t\t\tVELMORA -\r\n\t\t\t\tContestant: \r\n\tQSOs\tPoints\tObl");
  EXPECT_EQ(score, 0);
  EXPECT_EQ(os.files.count("ZZZ.cbr"), 0u);
}

TEST_F(ContestTest, ARefusedIniWriteChangesNothingElse) {
  Reset();
  AddQso(state, Qso());
  // Sets the file and keeps a copy of the same text for the comparison at the end.
  const std::string before = os.files["Plugins\\KORVA.ini"] = "[Settings]\r\nName=Ivan\r\n";
  FailingPlatform failing(os);
  failing.FailAt(FileOperation::kProfileWrite, 0);
  // A state is bound to its platform when it is built, so the failing one needs a second state;
  // its record is copied from the first.
  ContestState other(failing, dialog);
  other.log.AppendUnlessLogged(state.log[0]);
  other.bands.Add("80");
  int score = 0;
  const std::string text = ReportResult(other, &score);
  EXPECT_TRUE(failing.failed());
  EXPECT_EQ(score, 4);
  EXPECT_EQ(other.lastScore, 4);
  EXPECT_NE(text.find("Score: 2*(1+1) = 4"), std::string::npos) << text;
  // FailingPlatform works on the files of os, so the refused write can be checked there: Name is
  // kept and no Claimed appears.
  EXPECT_EQ(os.files["Plugins\\KORVA.ini"], before);
}

TEST_F(ContestTest, AFailedIniWriteChangesNothingElse) {
  // Without its folder the ini file cannot be created, which makes the store fail with no wrapper
  // around the platform.
  os.folders.erase("Plugins");
  int score = -5;
  ReportResult(state, &score);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(os.files.count("Plugins\\KORVA.ini"), 0u);
}

TEST_F(ScoreTest, BandsAreListedInSortedOrder) {
  const char* bands[] = {"20", "80", "10", "160", "40", "15"};
  int minute = 0;
  for (const char* band : bands) Log("DL1ABC", "DL", band, "CW", minute++);
  const std::string text = ReportResult(state, &score);
  std::string order;
  // Starts behind the last column head, takes each row's text up to its first tab, then moves past
  // the next line end until the Total row is reached.
  for (std::size_t at = text.find("SSB\r\n") + 5; text.compare(at, 5, "Total") != 0;
       at = text.find("\r\n", at) + 2) {
    order += text.substr(at, text.find('\t', at) - at) + " ";
  }
  // Highest number first, whatever the order of logging. Sorting as text would put 160 between 20
  // and 15.
  EXPECT_EQ(order, "160 80 40 20 15 10 ");
  // Six CW QSOs give 12 points; DL has no region, so the factor is the six prefixes alone and the
  // score is 72.
  EXPECT_EQ(score, 12 * 6);  // the same DXCC counts once on each band
}

}  // namespace
}  // namespace velmora::testing
