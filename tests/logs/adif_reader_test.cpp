/*
 * Feeds ReadAdif short ADIF texts and checks what comes back. The parameterised cases flatten the
 * records with Records and compare them at once, so a lost, extra or reordered field shows. The
 * tests after them look at what that flattening leaves out: the log's warnings, a record's problem
 * and number, header fields and offsets. Faulty input still yields the records that can be read,
 * with the fault told beside them.
 */
#include "logs/adif_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/english.h"

namespace velmora {
namespace {

// Each record as "NAME=data|NAME=data", the names as in the file.
std::vector<std::string> Records(const AdifLog& log) {
  std::vector<std::string> out;
  for (const AdifRecord& record : log.records) {
    std::string text;
    // The fields of the records lie in one vector of the log; a record is the run of fieldCount
    // entries from firstField.
    for (std::size_t at = 0; at < record.fieldCount; ++at) {
      const AdifField& field = log.fields[record.firstField + at];
      text += (at ? "|" : "") + std::string(field.name) + "=" + std::string(field.data);
    }
    out.push_back(text);
  }
  return out;
}

// One case of the suite. The name becomes part of the test's name, so it has to be unique and made
// of letters and digits.
struct Shape {
  const char* name;
  std::string file;
  std::vector<std::string> records;
};

class AdifShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(AdifShapes, ReadsEveryRecordAsWritten) {
  const AdifLog log = ReadAdif(GetParam().file);
  EXPECT_EQ(Records(log), GetParam().records);
}

// Lengths count bytes: "Andrew<" is 7, so the first "<" is data and the second opens CALL, and
// Jürgen takes 7 bytes in UTF-8 but 6 in Latin-1. Text after the declared length, such as junk, is
// dropped. Ten digits make no length, while the nine of 000000004 read as 4.
INSTANTIATE_TEST_SUITE_P(
    RealWorld, AdifShapes,
    ::testing::Values(
        Shape{"HeaderAndTwoRecords",
              "Made by a logger\n<ADIF_VER:5>3.1.0 <PROGRAMID:4>TEST\n<EOH>\n"
              "<CALL:6>UA3ABC<BAND:3>80m<EOR>\n<CALL:6>DL1ABC <BAND:3>40m <EOR>\n",
              {"CALL=UA3ABC|BAND=80m", "CALL=DL1ABC|BAND=40m"}},
        Shape{"NoHeader", "<call:6>UA3ABC<eor><CALL:4>K1AB<EoR>", {"call=UA3ABC", "CALL=K1AB"}},
        Shape{"HeaderStartingWithATag", "<ADIF_VER:5>3.1.0<EOH><CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
        Shape{"TypeIndicators", "<EOH><QSO_DATE:8:D>20240316<FREQ:5:N>3.510<EOR>",
              {"QSO_DATE=20240316|FREQ=3.510"}},
        Shape{"CrLfAndTextBetweenFields", "<EOH>\r\n<CALL:4>K1AB junk \r\n<RST_SENT:3>599\r\n<EOR>\r\n",
              {"CALL=K1AB|RST_SENT=599"}},
        Shape{"LessThanInsideData", "<EOH><COMMENT:7>Andrew<<CALL:4>K1AB<EOR>", {"COMMENT=Andrew<|CALL=K1AB"}},
        Shape{"ZeroLength", "<EOH><NAME:0><CALL:4>K1AB<EOR>", {"NAME=|CALL=K1AB"}},
        Shape{"UnknownBareTagsAreIgnored", "<EOH><APP_X><CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
        Shape{"Utf8LengthInBytes", "<EOH><NAME:7>J\xc3\xbcrgen<CALL:4>DL1X<EOR>",
              {"NAME=J\xc3\xbcrgen|CALL=DL1X"}},
        Shape{"Latin1Byte", "<EOH><NAME:6>J\xfcrgen<CALL:4>DL1X<EOR>", {"NAME=J\xfcrgen|CALL=DL1X"}},
        // Tags that only look like fields are text, and reading goes on
        // right after their "<".
        Shape{"NotFieldTags",
              "a < b: c <EOH><X:1234567890>y<X:4 >K1AB<:4>K1AB<X:>z<X:4x>K1AB<CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
        Shape{"NineDigitLengthAndEmptyType", "<EOH><CALL:000000004:>K1AB<EOR>", {"CALL=K1AB"}}),
    [](const ::testing::TestParamInfo<Shape>& param) { return std::string(param.param.name); });

// Six bytes would end at "Jürge" and leave an n before <CALL; six characters end right at the tag.
// Иван is 4 characters in 8 bytes. Both records are off, yet there is one warning, naming the line
// of the first.
TEST(AdifReader, LengthsCountedInCharactersAreReadAsCharactersWithOneWarning) {
  const AdifLog log = ReadAdif("<EOH>\n<NAME:6>J\xc3\xbcrgen<CALL:4>DL1X<EOR>\n<NAME:4>\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd<EOR>\n");
  EXPECT_EQ(Records(log), (std::vector<std::string>{"NAME=J\xc3\xbcrgen|CALL=DL1X", "NAME=\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"}));
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(testing::English(log.warnings[0]).find("line 2"), std::string::npos) << testing::English(log.warnings[0]);
}

TEST(AdifReader, TheLastRecordWithoutEorIsKeptAndSaidSo) {
  const AdifLog log = ReadAdif("<EOH><CALL:4>K1AB<EOR><CALL:4>K1AC<BAND:3>20m");
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_TRUE(log.records[0].problem.empty());
  EXPECT_EQ(log.records[1].number, 2u);
  EXPECT_EQ(testing::EnglishPacked(log.records[1].problem), "the file ends without <EOR> after this record");
  EXPECT_EQ(log.Field(log.records[1], "band"), "20m");
}

// 50 bytes are declared and 5 are left. The record also lacks its <EOR>, but the problem names the
// length.
TEST(AdifReader, ALengthRunningPastTheEndKeepsWhatThereIs) {
  const AdifLog log = ReadAdif("<EOH><CALL:4>K1AB<COMMENT:50>short");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.Field(log.records[0], "COMMENT"), "short");
  EXPECT_EQ(testing::EnglishPacked(log.records[0].problem), "the length of field COMMENT runs past the end of the file");
}

// Ten bytes would take in the "<C" of the next tag, so the data ends after 8, its trailing space
// kept.
TEST(AdifReader, ALengthRunningIntoTheNextFieldStopsThere) {
  const AdifLog log = ReadAdif("<EOH><STATION_CALLSIGN:10>M0NOM/P <CALL:4>K1AB<EOR>");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.Field(log.records[0], "STATION_CALLSIGN"), "M0NOM/P ");
  EXPECT_EQ(log.Field(log.records[0], "CALL"), "K1AB");
  EXPECT_NE(testing::EnglishPacked(log.records[0].problem).find("STATION_CALLSIGN declares 10 bytes"), std::string::npos);
}

TEST(AdifReader, HeaderFieldsAndRecordPositions) {
  const std::string file = "log\n<STATION_CALLSIGN:6>UA3XYZ\n<EOH>\n\n<CALL:4>K1AB<EOR>\n<CALL:4>K1AC<EOR>";
  const AdifLog log = ReadAdif(file);
  EXPECT_EQ(log.HeaderField("station_callsign"), "UA3XYZ");
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(LineOfOffset(file, log.records[0].offset), 5u);
  EXPECT_EQ(LineOfOffset(file, log.records[1].offset), 6u);
}

TEST(AdifReader, NothingLikeAdifGivesNoRecord) {
  for (const std::string& file : {std::string(), std::string("plain text"), std::string("<<<>>>"),
                                  std::string("<CALL:x>K1AB<EOR"), std::string(1000, '<')}) {
    EXPECT_TRUE(ReadAdif(file).records.empty()) << file.substr(0, 20);
  }
}

}  // namespace
}  // namespace velmora
