/*
 * Drives AddQso and RemoveQso and checks what each call returns, what it leaves in state.log and
 * state.bands, and whether it adds a line to error.ubn. Intake works in an order that the tests
 * depend on: mode and exchanges are checked before the band is listed, and the region of a Russian
 * station after it. A QSO can therefore be refused and still leave its band behind. Refusal lines
 * need an earlier reset, because that is what opens the list.
 */
#include "tests/stats/contest_fixture.h"

namespace velmora::testing {
namespace {

// What error.ubn holds after a reset with no refusals; a file equal to this proves that no line
// was written.
constexpr const char* kTitle = "VELMORA TEST UBN file UA3XYZ\r\n\r\n";

// Resets before each test so that error.ubn is open; a test that needs the state before any reset
// uses ContestTest directly.
class IntakeTest : public ContestTest {
 protected:
  void SetUp() override { Reset(); }
};

TEST_F(IntakeTest, AcceptsTheSixContestModesOnly) {
  int minute = 0;
  for (const char* mode : {"CW", "BPSK31", "BPSK63", "BPSK62", "BPSK125", "SSB"}) {
    EXPECT_EQ(AddQso(state, Qso("UA3ABC", "80", mode, 12, minute++)), 1) << mode;
  }
  // A QSO equal to a logged one also returns 1, so only the size proves that six records were
  // stored.
  EXPECT_EQ(state.log.size(), 6);
  // Modes are compared exactly: lower case and a trailing space are both refused.
  for (const char* mode : {"cw", "ssb", "bpsk31", "PSK31", "RTTY", "", "CW "}) {
    EXPECT_EQ(AddQso(state, Qso("UA3ABC", "40", mode)), 0) << mode;
  }
  EXPECT_EQ(state.log.size(), 6);
  EXPECT_EQ(state.bands.size(), 1);  // a refused mode names no band
}

TEST_F(IntakeTest, RefusalsAreListedLineByLine) {
  QsoRequest badMode = Qso("DL1ABC", "20", "RTTY", 9, 5);
  badMode.freqHz = 14025500;
  badMode.dxccPrefix = "DL";
  QsoRequest noSent = Qso("UA3ABC", "80", "CW", 23, 59);
  noSent.exchSent = "";
  QsoRequest noRcvd = Qso("UA3ABC", "80", "CW", 23, 59);
  noRcvd.exchRcvd = "";

  EXPECT_EQ(AddQso(state, badMode), 0);
  EXPECT_EQ(AddQso(state, noSent), 0);
  EXPECT_EQ(AddQso(state, noRcvd), 0);

  // An empty exchange keeps the two spaces on either side, so four stand between 599 and UA3ABC.
  // The reason follows the received exchange directly, as in "017No"; the space before "No contest
  // mode" belongs to that reason.
  EXPECT_EQ(ErrorLogText(), std::string(kTitle) +
                                "QSO: 14025  RTTY  2012-03-05 0905  UA3XYZ  599  001  DL1ABC  579  017 No contest mode \r\n"
                                "QSO: 3510  CW  2012-03-05 2359  UA3XYZ  599    UA3ABC  579  017No RX number\r\n"
                                "QSO: 3510  CW  2012-03-05 2359  UA3XYZ  599  001  UA3ABC  579  No RX number\r\n");
  EXPECT_TRUE(state.log.empty());
  EXPECT_EQ(state.bands.size(), 0);
}

TEST_F(IntakeTest, RefusalOfAnUnreadableTimeHasAnEmptyDateField) {
  QsoRequest qso = Qso("UA3ABC", "80", "FM");
  qso.time = DateTime::Null();
  AddQso(state, qso);
  // A valid status with a day count far outside the calendar must give the same empty field as a
  // null time.
  qso.time = DateTime{1e300, DateTimeStatus::kValid, 0};
  AddQso(state, qso);
  EXPECT_EQ(ErrorLogText(), std::string(kTitle) +
                                "QSO: 3510  FM    UA3XYZ  599  001  UA3ABC  579  017 No contest mode \r\n"
                                "QSO: 3510  FM    UA3XYZ  599  001  UA3ABC  579  017 No contest mode \r\n");
}

TEST_F(IntakeTest, RussianStationsCarryTheirRegion) {
  EXPECT_EQ(AddQso(state, Qso("RA3DX")), 1);
  EXPECT_EQ(state.log[0].region, "MO");

  QsoRequest german = Qso("DL1ABC");
  german.dxccPrefix = "DL";
  EXPECT_EQ(AddQso(state, german), 1);
  EXPECT_EQ(state.log[1].region, "");  // other countries have none, whatever the call

  // No region: refused without a line, but the band is listed already.
  EXPECT_EQ(AddQso(state, Qso("UA9VAA", "160")), 0);
  EXPECT_EQ(state.log.size(), 2);
  EXPECT_EQ(ErrorLogText(), kTitle);
  // Index 1, because the two stored QSOs were both on 80 and listed that band first.
  EXPECT_EQ(state.bands[1], "160");
}

// A listed band is no proof of a logged QSO: here the band list has one entry while the log is
// empty.
TEST_F(IntakeTest, TheOnlyBandCanComeFromARefusedRussianStation) {
  EXPECT_EQ(AddQso(state, Qso("UA2JAA", "10")), 0);
  ASSERT_EQ(state.bands.size(), 1);
  EXPECT_EQ(state.bands[0], "10");
  EXPECT_TRUE(state.log.empty());
}

TEST_F(IntakeTest, StoresEveryFieldOfTheRecord) {
  QsoRequest qso = Qso("UA3ABC", "80", "BPSK62");
  // 14025999 Hz is stored as 14025 kHz, cut and not rounded up to 14026.
  qso.freqHz = 14025999;
  ASSERT_EQ(AddQso(state, qso), 1);
  const QsoRecord& record = state.log[0];
  EXPECT_EQ(record.call, "UA3ABC");
  EXPECT_EQ(record.dxccPrefix, "UA");
  EXPECT_EQ(record.auxText, "aux");
  EXPECT_EQ(record.band, "80");
  EXPECT_EQ(record.mode, "BPSK62");
  EXPECT_EQ(record.rstRcvd, "579");
  EXPECT_EQ(record.rstSent, "599");
  EXPECT_EQ(record.exchRcvd, "017");
  EXPECT_EQ(record.exchSent, "001");
  EXPECT_EQ(record.region, "MA");
  EXPECT_EQ(record.freqKHz, 14025);
  EXPECT_EQ(record.time.days, qso.time.days);

  QsoRequest top = Qso("UA3ABD");
  top.freqHz = 4294967295u;  // the largest frequency the host can pass
  ASSERT_EQ(AddQso(state, top), 1);
  // 4294967295 / 1000 gives 4294967. The division has to be done on the unsigned value, since a
  // signed 32-bit integer cannot hold the frequency in hertz.
  EXPECT_EQ(state.log[1].freqKHz, 4294967);
}

TEST_F(IntakeTest, AnEqualQsoIsStoredOnce) {
  EXPECT_EQ(AddQso(state, Qso()), 1);
  // The repeat reports success like the first call; the log size is the only sign that nothing was
  // added.
  EXPECT_EQ(AddQso(state, Qso()), 1);
  EXPECT_EQ(state.log.size(), 1);

  // One second later, or another aux text, is another record.
  QsoRequest later = Qso();
  // Times are counted in days, so one second is 1/86400.
  later.time.days += 1.0 / 86400;
  EXPECT_EQ(AddQso(state, later), 1);
  QsoRequest otherAux = Qso();
  otherAux.auxText = "other";
  EXPECT_EQ(AddQso(state, otherAux), 1);
  EXPECT_EQ(state.log.size(), 3);
  EXPECT_EQ(AddQso(state, Qso("ua3abc")), 0);  // lower case: a Russian call without a region
}

TEST_F(IntakeTest, RemovalTakesTheOldestMatchOnly) {
  AddQso(state, Qso("UA3ABC", "80", "CW", 12, 10));
  AddQso(state, Qso("UA3ABC", "80", "SSB", 12, 15));
  AddQso(state, Qso("UA3ABC", "80", "CW", 12, 40));

  // The later round's QSO is named, the earlier one goes: time plays no part.
  EXPECT_EQ(RemoveQso(state, Qso("UA3ABC", "80", "CW", 12, 40)), 1);
  ASSERT_EQ(state.log.size(), 2);
  // The later records move down one place: SSB from index 1 to 0, and the CW QSO of 12:40 from 2
  // to 1.
  EXPECT_EQ(state.log[0].mode, "SSB");
  EXPECT_EQ(state.log[1].time.Minute(), 40);

  // Not in the log: 1, nothing changes.
  EXPECT_EQ(RemoveQso(state, Qso("UA3ABC", "40", "CW")), 1);
  EXPECT_EQ(state.log.size(), 2);

  // A missing exchange: 0, nothing changes, even for a logged call.
  QsoRequest noSent = Qso("UA3ABC", "80", "SSB");
  noSent.exchSent = "";
  // The exchange is checked before the log is searched, so the matching SSB record stays.
  EXPECT_EQ(RemoveQso(state, noSent), 0);
  EXPECT_EQ(state.log.size(), 2);

  // The band stays listed after its last QSO went.
  EXPECT_EQ(RemoveQso(state, Qso("UA3ABC", "80", "SSB")), 1);
  EXPECT_EQ(RemoveQso(state, Qso("UA3ABC", "80", "CW")), 1);
  EXPECT_TRUE(state.log.empty());
  EXPECT_EQ(state.bands.size(), 1);
  // Removal writes nothing to the list of refusals, not even when it returns 0.
  EXPECT_EQ(ErrorLogText(), kTitle);

  // A removed QSO can come back.
  EXPECT_EQ(AddQso(state, Qso()), 1);
  EXPECT_EQ(state.log.size(), 1);
}

// Without a reset the ErrorLog has no file, so the refusal's line is dropped and no file appears,
// while the log itself already works.
TEST_F(ContestTest, BeforeAnyResetQsosAreTakenAndRefusalsGoNowhere) {
  EXPECT_EQ(AddQso(state, Qso()), 1);
  EXPECT_EQ(AddQso(state, Qso("UA3ABC", "80", "RTTY")), 0);
  EXPECT_EQ(state.log.size(), 1);
  EXPECT_TRUE(os.files.empty());
}

}  // namespace
}  // namespace velmora::testing
