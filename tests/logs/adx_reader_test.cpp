/*
 * Checks that ReadAdx gives the records and header of an ADX file in the same AdifLog structure as
 * the ADIF reader, and that its Phrase argument tells how the read went: cleared on success,
 * filled on failure.
 */
#include "logs/adx_reader.h"

#include <gtest/gtest.h>
#include "tests/support/english.h"

namespace velmora {
namespace {

// The name of an APP element's field comes from its FIELDNAME attribute, not from the tag.
// NOTRECORD is skipped with the CALL inside it, so there are two records, not three.
TEST(AdxReader, RecordsAndHeaderAsFields) {
  Phrase error{PhraseId::kNoCall};  // stale: a good read clears it
  const AdxLog adx = ReadAdx(
      "<?xml version='1.0' encoding='utf-8'?>\n<ADX><HEADER><ADIF_VER>3.1.4</ADIF_VER>"
      "<STATION_CALLSIGN>UA3XYZ</STATION_CALLSIGN></HEADER><RECORDS>"
      "<RECORD><CALL>UA3ABC</CALL><BAND>80m</BAND><QSO_DATE>20120305</QSO_DATE></RECORD>"
      "<RECORD><CALL>DL1ABC</CALL><NAME_INTL>J\xc3\xbcrgen</NAME_INTL>"
      "<APP PROGRAMID=\"X\" FIELDNAME=\"MYFIELD\" TYPE=\"I\">7</APP></RECORD>"
      "<!-- a comment --><NOTRECORD><CALL>K1AB</CALL></NOTRECORD></RECORDS></ADX>",
      &error);
  EXPECT_TRUE(error.empty());
  const AdifLog& log = adx.fields;
  EXPECT_EQ(log.HeaderField("station_callsign"), "UA3XYZ");
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.Field(log.records[0], "call"), "UA3ABC");
  EXPECT_EQ(log.Field(log.records[0], "BAND"), "80m");
  EXPECT_EQ(log.Field(log.records[1], "NAME_INTL"), "J\xc3\xbcrgen");
  EXPECT_EQ(log.Field(log.records[1], "MYFIELD"), "7");
  EXPECT_EQ(log.records[1].number, 2u);
}

// The CALL read before the mismatched </RECORD> is not handed out as half a record.
TEST(AdxReader, BrokenXmlSaysWhere) {
  Phrase error;
  const AdxLog adx = ReadAdx("<ADX><RECORDS><RECORD><CALL>K1AB</RECORD></RECORDS></ADX>", &error);
  EXPECT_TRUE(adx.fields.records.empty());
  EXPECT_NE(testing::English(error).find("not well-formed XML at byte"), std::string::npos) << testing::English(error);
  // This is well-formed XML with the wrong root, and its message replaces the one left by the call
  // before.
  ReadAdx("<OTHER/>", &error);
  EXPECT_EQ(testing::English(error), "ADX file: no <ADX> element");
}

}  // namespace
}  // namespace velmora
