/*
 * Pins down, byte for byte, the contest log text, from single mode codes up to a whole file. A
 * mode name becomes a two-character code, the fields are laid out in columns, and a QSO line adds
 * its tag and CR LF. ComposeCabrillo then joins the header, the caller's extra text, one such line
 * per logged record and the end tag. Spaces and line ends count in the comparisons, so a change of
 * column width shows up in several tests at once.
 */
#include "contest/cabrillo.h"

#include <gtest/gtest.h>

#include <tuple>

#include "contest/contest_modes.h"

namespace velmora {
namespace {

// Fills in the fields that a test rarely varies. The sent 599 and 001 differ from the received 579
// and 017, so a line with the two sides swapped would not match.
QsoRecord Record(const char* call, const char* mode, std::int32_t freqKHz, DateTime time) {
  QsoRecord record;
  record.call = call;
  record.mode = mode;
  record.band = "20";
  record.freqKHz = freqKHz;
  record.time = time;
  record.rstSent = "599";
  record.exchSent = "001";
  record.rstRcvd = "579";
  record.exchRcvd = "017";
  return record;
}

TEST(CabrilloModeCode, MapsEveryContestMode) {
  const std::pair<const char*, const char*> cases[] = {
      {"CW", "CW"}, {"BPSK63", "PM"}, {"BPSK62", "PM"}, {"BPSK31", "PS"}, {"BPSK125", "PO"},
      {"SSB", "PH"}, {"RTTY", "??"}, {"cw", "??"}, {"", "??"},
  };
  for (const auto& [mode, code] : cases) EXPECT_STREQ(CabrilloModeCode(mode), code) << mode;
}

// Each form's codes come from the one modes table, and a 2.0 code reads
// back as the mode it was written for (BPSK62's "PM" as BPSK63).
TEST(CabrilloModeCode, BothFormsAndTheWayBack) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"CW", "CW", "CW"},         {"SSB", "PH", "SSB"},        {"BPSK31", "DG", "BPSK31"}, {"BPSK63", "DG", "BPSK63"},
      {"BPSK62", "DG", "BPSK63"}, {"BPSK125", "DG", "BPSK125"}, {"FT8", "??", nullptr},
  };
  for (const auto& [mode, code3, readBack] : cases) {
    EXPECT_STREQ(Cabrillo3ModeCode(mode), code3) << mode;
    const ContestMode* back = ContestModeOfCabrilloCode(CabrilloModeCode(mode));
    if (readBack == nullptr) {
      EXPECT_EQ(back, nullptr) << mode;
    } else {
      // ASSERT leaves the test at once, so the next line never dereferences a null.
      ASSERT_NE(back, nullptr) << mode;
      EXPECT_EQ(back->name, readBack);
    }
  }
  // DG belongs to the other form, where four of the modes above share it, so it names no single
  // mode.
  EXPECT_EQ(ContestModeOfCabrilloCode("DG"), nullptr);
}

// The reports' narrower columns, the same order and codes as a file's line.
TEST(CabrilloQsoText, TheFileAndTheReportShareTheOrder) {
  const CabrilloQsoFields fields{.freqKHz = 3520, .modeCode = "CW", .time = DateTime::FromCivil(2012, 3, 5, 8, 7, 0),
                                 .ownCall = "UA3XYZ", .rstSent = "599", .exchSent = "001", .call = "UA3ABC",
                                 .rstRcvd = "599", .exchRcvd = "017"};
  // Here a call is padded to 10 characters and the sent exchange to 4, with one space between
  // columns; the file's columns use 13 and 6. The last field gets no padding in either.
  EXPECT_EQ(CabrilloQsoText(fields, kReportColumns), " 3520 CW 2012-03-05 0807 UA3XYZ     599 001  UA3ABC     599 017");
  EXPECT_EQ(CabrilloQsoText(fields, kCabrilloFileColumns),
            " 3520 CW 2012-03-05 0807 UA3XYZ        599 001    UA3ABC        599 017");
}

TEST(CabrilloQsoLine, WidthsAreMinimums) {
  // Each long value passes its column's width: 7 digits of frequency against 5, an 18-character
  // call against 13. They are written whole and push the rest to the right. The 59 seconds are
  // dropped, so the time reads 0005, not 0006.
  QsoRecord record = Record("K1ABCDEFGHIJKLMNOP", "CW", 1234567, DateTime::FromCivil(2012, 3, 5, 0, 5, 59));
  record.rstSent = "5999";
  record.exchSent = "0012345";
  record.rstRcvd = "5999";
  record.exchRcvd = "x";
  EXPECT_EQ(CabrilloQsoLine(record, "UA3XYZ/ABCDEFGHIJ", "CW"),
            "QSO: 1234567 CW 2012-03-05 0005 UA3XYZ/ABCDEFGHIJ 5999 0012345 K1ABCDEFGHIJKLMNOP 5999 x\r\n");
}

TEST(CabrilloQsoLine, ANullTimeLeavesItsColumnEmpty) {
  // The separators stay when a field is empty, hence two spaces after PH. The empty call still
  // takes its 13 blanks: 3 to fill the exchange, 1 separator, 13, and 1 separator make the 18
  // before 579.
  EXPECT_EQ(CabrilloQsoLine(Record("", "SSB", 7012, DateTime::Null()), "UA3XYZ", "PH"),
            "QSO:  7012 PH  UA3XYZ        599 001                  579 017\r\n");
}

TEST(CabrilloQsoLine, ALineBreakInAFieldCannotForgeALine) {
  QsoRecord record = Record("DL1ABC\r\nQSO: 1 CW", "CW", 3510, DateTime::FromCivil(2012, 3, 5, 12, 10, 0));
  record.exchRcvd = "017\nX";
  // CR and LF are removed and the text on both sides closes up, so the record stays on one line.
  // The own call is cleaned in the same way as the record's fields.
  EXPECT_EQ(CabrilloQsoLine(record, "UA3XYZ\r\nCATEGORY: FAKE", "CW"),
            "QSO:  3510 CW 2012-03-05 1210 UA3XYZCATEGORY: FAKE 599 001    DL1ABCQSO: 1 CW 579 017X\r\n");
}

TEST(ComposeCabrillo, HeaderExtraBytesQsoLinesAndEnd) {
  StationInfo station;
  station.Callsign = "UA3XYZ";
  station.Category = "A-CW";
  station.Club = "RRC";
  station.Name = "Ivan";
  // Unlike a QSO field, this text keeps its line break, since the second line already carries its
  // own tag.
  station.Address = "Lenina 5\r\nADDRESS: Moscow";  // header form
  station.Operators = "UA3XYZ";
  station.Email = "";
  station.SoapBox = "";
  station.FileBase = "not part of the text";
  QsoLog log;
  ASSERT_TRUE(log.AppendUnlessLogged(Record("UA3ABC", "CW", 3510, DateTime::FromCivil(2012, 3, 5, 12, 10, 0))));
  ASSERT_TRUE(log.AppendUnlessLogged(Record("DL1ABC", "BPSK62", 14070, DateTime::FromCivil(2012, 3, 5, 23, 59, 59))));

  // The extra text is copied as it is, with no line end added, so the first QSO line starts right
  // behind it unless the caller ends the text with CR LF. Empty header fields still get their
  // line, and the QSO codes come from each record's mode.
  EXPECT_EQ(ComposeCabrillo(station, log, -7, "X-EXTRA: 1"),
            "START-OF-LOG: 2.0\r\n"
            "CALLSIGN: UA3XYZ\r\n"
            "CATEGORY: A-CW\r\n"
            "CLAIMED-SCORE: -7\r\n"
            "CLUB: RRC\r\n"
            "CONTEST: VELMORA\r\n"
            "CREATED-BY: MixW \r\n"
            "NAME: Ivan\r\n"
            "ADDRESS: Lenina 5\r\n"
            "ADDRESS: Moscow\r\n"
            "OPERATORS: UA3XYZ\r\n"
            "EMAIL: \r\n"
            "SOAPBOX: \r\n"
            "X-EXTRA: 1"
            "QSO:  3510 CW 2012-03-05 1210 UA3XYZ        599 001    UA3ABC        579 017\r\n"
            "QSO: 14070 PM 2012-03-05 2359 UA3XYZ        599 001    DL1ABC        579 017\r\n"
            "END-OF-LOG:\r\n");
}

}  // namespace
}  // namespace velmora
