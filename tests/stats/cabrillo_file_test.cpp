/*
 * Checks the Cabrillo entry written when a result is asked for in entry mode. The station dialog
 * supplies the header, AddQso fills the log, and ReportResult scores it and writes the entry to a
 * .new file that is then moved over the old one. Fake and failing platforms stand in for the disk,
 * so the tests can compare whole files byte for byte and break single file operations to see that
 * the old entry survives.
 */
#include "stats/cabrillo_file.h"

#include <functional>

#include "contest/text_format.h"
#include "stats/result.h"

#include "tests/stats/contest_fixture.h"
#include "tests/support/failing_platform.h"

namespace velmora::testing {
namespace {

constexpr const char* kHeader =
    "START-OF-LOG: 2.0\r\n"
    "CALLSIGN: UA3XYZ\r\n"
    "CATEGORY: A-MIX\r\n"
    "CLAIMED-SCORE: 84\r\n"
    "CLUB: RRC\r\n"
    "CONTEST: VELMORA\r\n"
    "CREATED-BY: MixW \r\n"
    "NAME: Ivan Petrov\r\n"
    "ADDRESS: Lenina 5\r\n"
    "ADDRESS: Moscow\r\n"
    "OPERATORS: UA3XYZ UA3QQQ\r\n"
    "EMAIL: ua3xyz@example.org\r\n"
    "SOAPBOX: first\r\n"
    "SOAPBOX: second\r\n";

// The expected lines for LogEveryMode, in its order. The frequency is in kHz, right-aligned to
// five places: 3510 gets a blank before it, while 144300 pushes the rest of its line one place
// right. BPSK63 and BPSK62 both become PM. An empty call keeps its column as blanks, but a null
// time leaves no padding.
constexpr const char* kQsoLines =
    "QSO:  3510 CW 2012-03-05 1210 UA3XYZ        599 001    UA3ABC        579 017\r\n"
    "QSO:  7012 PH 2012-03-05 1211 UA3XYZ        59  002    DL1ABC        57  018\r\n"
    "QSO: 144300 PS 2012-03-05 1212 UA3XYZ        599 003    UA1ABC        599 019\r\n"
    "QSO: 14070 PM 2012-03-05 1213 UA3XYZ        599 004    K1AB          599 020\r\n"
    "QSO: 14071 PM 2012-03-05 1214 UA3XYZ        599 005    K1AC          599 021\r\n"
    "QSO: 14072 PO 2012-03-05 1215 UA3XYZ        599 006    K1AD          599 022\r\n"
    "QSO: 14010 CW 2012-03-05 1216 UA3XYZ        599 007                  599 023\r\n"
    "QSO: 14250 PH  UA3XYZ        59  008    F1XX          59  024\r\n";

// An entry in entry mode: the operator confirmed the station dialog.
class CabrilloTest : public ContestTest {
 protected:
  void SetUp() override {
    // The answers must be in place before Reset, which with 1 as its last argument opens the
    // dialog and takes the fields from it.
    dialog.result = StationDialog::kOk;
    dialog.typing = [](StationFields& f) {
      f.Name = "Ivan Petrov";
      f.Address = "Lenina 5\r\nMoscow";
      f.SoapBox = "first\r\nsecond";
      f.Category = "A-MIX";
      f.Club = "RRC";
      f.Email = "ua3xyz@example.org";
      f.Operators = "UA3XYZ UA3QQQ";
    };
    ASSERT_EQ(Reset("UA3XYZ", "UA", 1), 1);
  }

  void Log(const char* call, const char* prefix, const char* band, const char* mode, unsigned freqHz,
           const char* rstSent, const char* rstRcvd, int serial, bool withTime = true) {
    // The serial drives time and numbers: 1 gives 12:10, sent 001 and received 017; 8 gives 12:17,
    // 008 and 024. The prefixed zeros keep three digits for serials 1 to 9.
    QsoRequest qso = Qso(call, band, mode, 12, 9 + serial);
    if (!withTime) qso.time = DateTime::Null();
    qso.dxccPrefix = prefix;
    qso.freqHz = freqHz;
    qso.rstSent = rstSent;
    qso.rstRcvd = rstRcvd;
    const std::string sent = "00" + std::to_string(serial);
    const std::string rcvd = "0" + std::to_string(16 + serial);
    qso.exchSent = sent;
    qso.exchRcvd = rcvd;
    ASSERT_EQ(AddQso(state, qso), 1) << call;
  }

  void LogEveryMode() {
    Log("UA3ABC", "UA", "80", "CW", 3510000, "599", "579", 1);
    Log("DL1ABC", "DL", "40", "SSB", 7012000, "59", "57", 2);     // under five digits in kHz
    Log("UA1ABC", "UA", "2", "BPSK31", 144300000, "599", "599", 3);  // six digits
    Log("K1AB", "K", "20", "BPSK63", 14070000, "599", "599", 4);
    Log("K1AC", "K", "20", "BPSK62", 14071000, "599", "599", 5);
    Log("K1AD", "K", "20", "BPSK125", 14072000, "599", "599", 6);
    Log("", "F", "20", "CW", 14010000, "599", "599", 7);           // an empty call
    Log("F1XX", "F", "20", "SSB", 14250000, "59", "59", 8, false);  // a null time
  }

  // Looks with count first, because operator[] on a map would create an empty file and hide that
  // none was written.
  std::string Entry() { return os.files.count("UA3XYZ.cbr") ? os.files["UA3XYZ.cbr"] : "(no file)"; }
};

TEST_F(CabrilloTest, WholeFileForASmallLog) {
  os.files["cabrillo.ini"] = "X-Q: one\r\nX-Q: two";  // no final line break
  LogEveryMode();
  int score = 0;
  ReportResult(state, &score);
  // In entry mode the host is handed -1 instead of the score; the real one, 84, goes to lastScore,
  // the profile and the CLAIMED-SCORE line.
  EXPECT_EQ(score, -1);
  EXPECT_EQ(state.lastScore, 84);
  EXPECT_EQ(os.ReadProfileValue("Plugins\\KORVA.ini", "Settings", "Claimed", ""), "84");
  // The extra header's last line runs into the first QSO line, unchanged.
  EXPECT_EQ(Entry(), std::string(kHeader) + "X-Q: one\r\nX-Q: two" + kQsoLines + "END-OF-LOG:\r\n");
  EXPECT_EQ(os.files.count("UA3XYZ.cbr.new"), 0u);
}

TEST_F(CabrilloTest, EveryReportWritesEachQsoOnce) {
  LogEveryMode();
  int score = 0;
  ReportResult(state, &score);
  ReportResult(state, &score);
  // The second report writes the entry anew and does not append to the first one.
  EXPECT_EQ(Entry(), std::string(kHeader) + kQsoLines + "END-OF-LOG:\r\n");
}

TEST_F(CabrilloTest, EmptyLogCreatesTheExtraHeaderFile) {
  int score = 0;
  ReportResult(state, &score);
  EXPECT_EQ(score, -1);
  EXPECT_EQ(os.files.count("cabrillo.ini"), 1u);
  EXPECT_EQ(os.files["cabrillo.ini"], "");
  // Without QSOs the claimed score is 0 and the end line follows the header directly, as the extra
  // header file has just been created empty.
  const std::string expected = ReplaceAll(kHeader, "CLAIMED-SCORE: 84", "CLAIMED-SCORE: 0") + "END-OF-LOG:\r\n";
  EXPECT_EQ(Entry(), expected);
}

// The entry is never written in place: when it cannot be replaced whole,
// the old one stays and the operator reads why under the score.
TEST_F(CabrilloTest, AnEntryThatCannotBeReplacedStaysAndIsReported) {
  struct Case {
    const char* name;
    std::function<void(FakePlatform&)> arrange;
    const char* problem;
  };
  // The first two cases fail at the move, so the message names the entry twice; in the third the
  // .new file cannot be opened, and that name appears in the brackets.
  const Case cases[] = {
      {"move refused", [](FakePlatform& disk) { disk.refuseRename = true; },
       "Not saved: the Cabrillo entry UA3XYZ.cbr (UA3XYZ.cbr: Permission denied)"},
      {"read-only entry", [](FakePlatform& disk) { disk.readOnly.insert("UA3XYZ.cbr"); },
       "Not saved: the Cabrillo entry UA3XYZ.cbr (UA3XYZ.cbr: Permission denied)"},
      {"no new file", [](FakePlatform& disk) { disk.unwritable.insert("UA3XYZ.cbr.new"); },
       "Not saved: the Cabrillo entry UA3XYZ.cbr (UA3XYZ.cbr.new: Permission denied)"},
  };
  LogEveryMode();
  for (const Case& c : cases) {
    FakePlatform disk;
    disk.files = os.files;
    disk.files["UA3XYZ.cbr"] = "an older entry";
    c.arrange(disk);
    ContestState contest(disk, dialog);
    contest.entryMode = 1;
    // Station, log and bands are copied by hand from the fixture's state, so each case starts with
    // a fresh contest on its own disk without going through the dialog again. The bands are needed
    // too for the score to come out as 84.
    contest.station = state.station;
    for (int at = 0; at < state.log.size(); ++at) contest.log.AppendUnlessLogged(state.log[at]);
    for (const std::string& band : state.bands) contest.bands.Add(band);
    int score = 0;
    const std::string text = ReportResult(contest, &score);
    EXPECT_EQ(score, -1) << c.name;
    EXPECT_EQ(disk.files["UA3XYZ.cbr"], "an older entry") << c.name;
    EXPECT_EQ(disk.files.count("UA3XYZ.cbr.new"), 0u) << c.name;
    // Compares everything from the score to the end of the text, so the problem must be the last
    // thing said and come after one blank line.
    EXPECT_EQ(text.substr(text.find("Score: ")), std::string("Score: 12*(2+5) = 84\r\n\r\n") + c.problem) << c.name;
    // Told once: the next result says nothing unless it fails again.
    disk.refuseRename = false;
    disk.readOnly.clear();
    disk.unwritable.clear();
    EXPECT_EQ(std::string(ReportResult(contest, &score)).find("Not saved"), std::string::npos) << c.name;
  }
}

TEST_F(CabrilloTest, AnExtraHeaderThatCannotBeReadKeepsTheOldEntry) {
  os.files["UA3XYZ.cbr"] = "an older entry";
  LogEveryMode();
  FailingPlatform failing(os);
  // The first read is that of cabrillo.ini. WriteCabrillo is called directly, as its status shows
  // which file failed.
  failing.FailAt(FileOperation::kRead, 0);
  const Status status = WriteCabrillo(failing, state.station, state.log, 84);
  EXPECT_EQ(status.ToString(), "cabrillo.ini: injected: read error");
  EXPECT_EQ(Entry(), "an older entry");
}

TEST_F(CabrilloTest, AStaleNewFileIsNotReused) {
  os.files["UA3XYZ.cbr.new"] = "left by a crash";
  LogEveryMode();
  int score = 0;
  ReportResult(state, &score);
  EXPECT_EQ(Entry(), std::string(kHeader) + kQsoLines + "END-OF-LOG:\r\n");
  EXPECT_EQ(os.files.count("UA3XYZ.cbr.new"), 0u);
}

// The entry is written beside the old one and moved over it: a failure
// while the new one is written leaves the old entry whole and no new file.
TEST_F(CabrilloTest, AFailureWhileTheNewEntryIsWrittenLeavesTheOldOneWhole) {
  LogEveryMode();
  const std::pair<FileOperation, Failure> failures[] = {
      {FileOperation::kAppend, Failure::kShortWrite},
      {FileOperation::kAppend, Failure::kDiskFull},
      {FileOperation::kClose, Failure::kRefused},
  };
  for (const auto& [operation, failure] : failures) {
    // Put back for each failure, so that no round depends on what the one before left behind.
    os.files["UA3XYZ.cbr"] = "the older entry\r\n";
    FailingPlatform failing(os);
    failing.FailAt(operation, 0, failure);
    EXPECT_FALSE(WriteCabrillo(failing, state.station, state.log, 84).ok());
    // Proves that the planned failure was really reached; otherwise an error from elsewhere could
    // satisfy the check above.
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(Entry(), "the older entry\r\n") << static_cast<int>(operation);
    EXPECT_EQ(os.files.count("UA3XYZ.cbr.new"), 0u);
  }
}

TEST_F(CabrilloTest, TheTypedCallsignGoesIntoTheEntryButNotIntoTheFileName) {
  dialog.typing = [](StationFields& f) { f.Callsign = "UA3XYZ/P"; };
  ASSERT_EQ(Reset("UA3XYZ/MM", "UA", 1), 1);
  Log("UA3ABC", "UA", "80", "CW", 3510000, "599", "579", 1);
  int score = 0;
  ReportResult(state, &score);
  // The name comes from the call given to Reset, with the slash turned into an underscore, because
  // a slash would separate folders.
  const std::string entry = os.files["UA3XYZ_MM.cbr"];
  EXPECT_NE(entry.find("CALLSIGN: UA3XYZ/P\r\n"), std::string::npos);
  // The call column is 13 wide plus a blank: the two characters of /P use up padding, and the
  // report stays in its place.
  EXPECT_NE(entry.find("QSO:  3510 CW 2012-03-05 1210 UA3XYZ/P      599 001    UA3ABC        579 017\r\n"),
            std::string::npos)
      << entry;
}

}  // namespace
}  // namespace velmora::testing
