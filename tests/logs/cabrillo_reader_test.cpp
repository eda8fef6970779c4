/*
 * Checks how ReadCabrillo splits a log into header tags, QSO lines and problems. A QSO line is cut
 * into columns at white space without judging their meaning, and Tokens copies them out for
 * comparison. Faults of shape go to the problems list and do not stop the reading.
 */
#include "logs/cabrillo_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/english.h"

namespace velmora {
namespace {

std::vector<std::string> Tokens(const CabrilloLog& log, const CabrilloQso& qso) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < qso.tokenCount; ++at) out.emplace_back(log.Token(qso, at));
  return out;
}

TEST(CabrilloReader, WhatThePlugInWrites) {
  const CabrilloLog log = ReadCabrillo(
      "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\nCLAIMED-SCORE: 84\r\nCLUB: \r\n"
      "CONTEST: VELMORA\r\nCREATED-BY: MixW \r\nADDRESS: Lenina 5\r\nADDRESS: Moscow\r\n"
      "QSO:  3510 CW 2012-03-05 1210 UA3XYZ        599 001    UA3ABC        579 017\r\n"
      "QSO: 144300 PS 2012-03-05 1212 UA3XYZ        599 003    UA1ABC        599 019\r\n"
      "QSO: 14250 PH  UA3XYZ        59  008    F1XX          59  024\r\n"
      "END-OF-LOG:\r\n");
  EXPECT_EQ(log.version, "2.0");
  EXPECT_TRUE(log.started);
  EXPECT_TRUE(log.ended);
  EXPECT_TRUE(log.problems.empty());
  EXPECT_EQ(log.Tag("callsign"), "UA3XYZ");
  EXPECT_EQ(log.Tag("CLUB"), "");
  EXPECT_EQ(log.Tag("CREATED-BY"), "MixW");
  EXPECT_EQ(log.Tags("ADDRESS"), (std::vector<std::string_view>{"Lenina 5", "Moscow"}));
  ASSERT_EQ(log.qsos.size(), 3u);
  EXPECT_EQ(log.qsos[0].line, 10u);
  EXPECT_EQ(Tokens(log, log.qsos[0]),
            (std::vector<std::string>{"3510", "CW", "2012-03-05", "1210", "UA3XYZ", "599", "001", "UA3ABC", "579", "017"}));
  // A QSO without a time has one column fewer.
  EXPECT_EQ(log.qsos[2].tokenCount, 8u);
}

// Tabs separate columns as blanks do, and a trailing extra column is kept: 11 tokens, numbered 0
// to 10. Asking for token 11 gives an empty text. The X-QSO line is only counted.
TEST(CabrilloReader, OtherLoggersShapes) {
  const CabrilloLog log = ReadCabrillo(
      "START-OF-LOG: 3.0\nCREATED-BY: N1MM Logger+\nCATEGORY-OPERATOR: SINGLE-OP\nCLAIMED-SCORE:\n"
      "QSO: 14025 CW 2024-03-16 1200 K1AB 599 001 DL1ABC 599 002 0\n"
      "QSO:\t7000\tRY\t2024-03-16\t1201\tK1AB\t599\t002\tOK2BND\t599\t015   extra\n"
      "X-QSO: 7001 CW 2024-03-16 1202 K1AB 599 003 OK2XX 599 016\n"
      "END-OF-LOG:");  // no line end at the end
  EXPECT_EQ(log.version, "3.0");
  EXPECT_TRUE(log.ended);
  EXPECT_EQ(log.Tag("CLAIMED-SCORE"), "");
  EXPECT_EQ(log.xQsos, 1u);
  ASSERT_EQ(log.qsos.size(), 2u);
  EXPECT_EQ(log.qsos[0].tokenCount, 11u);
  EXPECT_EQ(log.Token(log.qsos[1], 1), "RY");
  EXPECT_EQ(log.Token(log.qsos[1], 10), "extra");
  EXPECT_EQ(log.Token(log.qsos[1], 11), "");
}

TEST(CabrilloReader, ShapeProblemsAreSaidWithTheirLines) {
  const CabrilloLog log = ReadCabrillo("QSO: 7000 CW 2024-03-16 1200 K1AB 599 1 K1AC 599 2\n\nSTART-OF-LOG: 3.0\nnonsense here\n");
  ASSERT_EQ(log.qsos.size(), 1u);
  EXPECT_EQ(testing::English(log.problems), (std::vector<std::string>{"line 1: QSO line before START-OF-LOG",
                                                    "line 4: not a Cabrillo line: nonsense here",
                                                    "no END-OF-LOG line: the file may be cut short"}));
  // With nothing in the file, the missing start is the one problem told; the missing end is not
  // added to it.
  EXPECT_EQ(testing::English(ReadCabrillo("").problems), std::vector<std::string>{"no START-OF-LOG line"});
}

}  // namespace
}  // namespace velmora
