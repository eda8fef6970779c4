/*
 * Checks the path from the bytes of a sent file to contest QSOs. DetectFormat names a format from
 * the content; ReadLog goes on to fill one LogQso per record or QSO line, whatever the format, so
 * later code need not know where it came from. A QSO that cannot be used stays in the list with
 * its problem set, while a file that is no log gets the format kUnknown and an error. Options,
 * such as the mode that DG stands for, come as the second argument.
 */
#include "logs/log_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include "tests/support/english.h"

namespace velmora {
namespace {

TEST(LogFile, FormatFromTheContentNotTheName) {
  // A byte-order mark and the case of letters do not matter, and a QSO line is enough without
  // START-OF-LOG. This is a first guess from the content: ReadLog may still answer kUnknown, as it
  // does for a Cabrillo file with a header and no QSO line.
  const std::pair<std::string, LogFormat> cases[] = {
      {"START-OF-LOG: 3.0\nEND-OF-LOG:\n", LogFormat::kCabrillo},
      {"\xEF\xBB\xBFstart-of-log: 2.0\r\n", LogFormat::kCabrillo},
      {"QSO: 7000 CW 2024-03-16 1200 K1AB 599 1 K1AC 599 2\n", LogFormat::kCabrillo},
      {"Header text\n<EOH>\n", LogFormat::kAdif},
      {"<call:4>K1AB<eor>", LogFormat::kAdif},
      {"<CALL:4>K1AB", LogFormat::kAdif},
      {"<?xml version=\"1.0\"?>\n<ADX><RECORDS/></ADX>", LogFormat::kAdx},
      {"<?xml version=\"1.0\"?>\n<html/>", LogFormat::kUnknown},
      {"Call,Band,Mode\nK1AB,20,CW\n", LogFormat::kUnknown},
      {"", LogFormat::kUnknown},
      // What the file begins with wins over what its text mentions (fuzzing findings).
      {"START-OF-LOG: 3.0\nSOAPBOX: my <ADX> log\n", LogFormat::kCabrillo},
      {"<ADX><HEADER><PROGRAMID>x QSO: y</PROGRAMID></HEADER></ADX>", LogFormat::kAdx},
      {"Exported <ADX style\n<EOH>\n<CALL:4>K1AB<EOR>\n", LogFormat::kAdif},
  };
  for (const auto& [bytes, format] : cases) EXPECT_EQ(DetectFormat(bytes), format) << bytes;
}

TEST(LogFile, AdifRecordsBecomeContestQsosOrSayWhyNot) {
  const LogFile log = ReadLog(
      "<STATION_CALLSIGN:6>ua3xyz<EOH>\n"
      "<CALL:6>ua3abc<QSO_DATE:8>20120305<TIME_ON:4>1210<BAND:3>80M<FREQ:5>3.510<MODE:2>CW"
      "<RST_SENT:3>599<RST_RCVD:3>579<STX:1>1<SRX:2>17<EOR>\n"
      "<CALL:6>DL1ABC<QSO_DATE:8>20120305<TIME_ON:6>121130<FREQ:6>14.070<MODE:3>PSK<SUBMODE:5>PSK63"
      "<STX_STRING:3>002<SRX_STRING:4>0018<EOR>\n"
      "<CALL:4>K1AB<QSO_DATE:8>20120305<TIME_ON:4>1212<MODE:2>CW<EOR>\n"
      "<QSO_DATE:8>20120305<TIME_ON:4>1213<BAND:3>20m<MODE:2>CW<EOR>\n"
      "<CALL:4>K1AC<QSO_DATE:8>20120332<TIME_ON:4>1214<BAND:3>20m<MODE:2>CW<EOR>\n"
      "<CALL:4>K1AD<QSO_DATE:8>20120305<TIME_ON:4>1215<FREQ:5>4.500<MODE:3>USB",
      {});
  EXPECT_EQ(log.format, LogFormat::kAdif);
  EXPECT_EQ(log.ownCall, "UA3XYZ");
  // The four records with a problem are kept too, so that each can be reported under its own
  // number.
  ASSERT_EQ(log.qsos.size(), 6u);
  const LogQso& first = log.qsos[0];
  EXPECT_EQ(first.number, 1u);
  EXPECT_FALSE(first.onLine);
  EXPECT_EQ(first.call, "UA3ABC");
  // The band loses its unit, and the 3.510 MHz of FREQ becomes 3510 kHz.
  EXPECT_EQ(first.band, "80");
  EXPECT_EQ(first.freqKHz, 3510);
  EXPECT_EQ(first.mode, "CW");
  EXPECT_EQ(first.rstSent, "599");
  // The number fields STX and SRX are padded to three digits, so 1 gives 001 and 17 gives 017. The
  // text fields of the second record stay as written: 0018 keeps its four digits.
  EXPECT_EQ(first.exchSent, "001");
  EXPECT_EQ(first.exchRcvd, "017");
  // A TIME_ON of four digits means second 0; the six digits of the next record carry their own
  // seconds.
  EXPECT_EQ(first.time.Format(), "05.03.2012 12:10:00");
  EXPECT_EQ(first.problem, "");
  const LogQso& second = log.qsos[1];
  EXPECT_EQ(second.band, "20");  // from the frequency
  // MODE says only PSK; the rate comes from SUBMODE, where PSK63 becomes the contest's name
  // BPSK63.
  EXPECT_EQ(second.mode, "BPSK63");
  EXPECT_EQ(second.exchRcvd, "0018");
  EXPECT_EQ(second.time.Format(), "05.03.2012 12:11:30");
  EXPECT_EQ(testing::EnglishPacked(log.qsos[2].problem), "no BAND and no FREQ");
  EXPECT_EQ(testing::EnglishPacked(log.qsos[3].problem), "no CALL");
  // The date is 32 March: eight digits alone do not make it valid.
  EXPECT_EQ(testing::EnglishPacked(log.qsos[4].problem), "no valid QSO_DATE and TIME_ON");
  // The record has no BAND, so its place in the message is empty and two blanks stand side by
  // side.
  EXPECT_EQ(testing::EnglishPacked(log.qsos[5].problem), "no amateur band in BAND  or FREQ 4.500");
  // The missing <EOR> is a note, not a problem: by itself it does not make a QSO unusable. The
  // problem above comes from the frequency.
  EXPECT_EQ(testing::EnglishPacked(log.qsos[5].note), "the file ends without <EOR> after this record");
}

TEST(LogFile, CabrilloOfThePlugInAndOfOtherLoggers) {
  const LogFile own = ReadLog(
      "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\n"
      "QSO:  3510 CW 2012-03-05 1210 UA3XYZ        599 001    UA3ABC        579 017\r\n"
      "QSO: 14070 PM 2012-03-05 1213 UA3XYZ        599 004    K1AB          599 020\r\n"
      "QSO: 14250 PH  UA3XYZ        59  008    F1XX          59  024\r\n"
      "END-OF-LOG:\r\n",
      {});
  EXPECT_EQ(own.format, LogFormat::kCabrillo);
  EXPECT_EQ(own.version, "2.0");
  EXPECT_EQ(own.ownCall, "UA3XYZ");
  ASSERT_EQ(own.qsos.size(), 3u);
  // For Cabrillo the number is the line in the file, as onLine says; three header lines come
  // first. For ADIF it is the count of the record.
  EXPECT_EQ(own.qsos[0].number, 4u);
  EXPECT_TRUE(own.qsos[0].onLine);
  EXPECT_EQ(own.qsos[0].call, "UA3ABC");
  EXPECT_EQ(own.qsos[0].rstRcvd, "579");
  EXPECT_EQ(own.qsos[0].exchRcvd, "017");
  EXPECT_EQ(own.qsos[0].exchSent, "001");
  EXPECT_EQ(own.qsos[1].mode, "BPSK63");
  EXPECT_EQ(own.qsos[1].band, "20");
  // Without date and time the call and the report move up into those columns, so "UA3XYZ" and "59"
  // are what gets tried as a date and a time.
  EXPECT_EQ(testing::EnglishPacked(own.qsos[2].problem), "no valid date and time in the third and fourth columns");

  const std::string other =
      "START-OF-LOG: 3.0\nCALLSIGN: DL1ABC\n"
      "QSO: 7012 CW 2012-03-05 1210 DL1ABC 599 005 UA3ABC 599 017 1\n"
      "QSO: 7040 DG 2012-03-05 1211 DL1ABC 599 006 UA3ABD 599 018\n"
      "QSO: 7040 RY 2012-03-05 1212 DL1ABC 599 007 UA3ABE 599 019\n"
      "X-QSO: 7041 CW 2012-03-05 1213 DL1ABC 599 008 UA3ABF 599 020\n"
      "QSO: abc CW 2012-03-05 1214 DL1ABC 599 009 UA3ABG 599 021\n"
      "END-OF-LOG:\n";
  const LogFile unknownRate = ReadLog(other, {});
  // Five lines carry QSO data, but the X-QSO is counted apart, which makes index 3 the line with
  // the frequency abc.
  ASSERT_EQ(unknownRate.qsos.size(), 4u);
  EXPECT_EQ(unknownRate.xQsos, 1u);
  EXPECT_EQ(unknownRate.qsos[0].call, "UA3ABC");  // the transmitter number is left over
  EXPECT_EQ(unknownRate.qsos[0].exchRcvd, "017");
  EXPECT_EQ(testing::EnglishPacked(unknownRate.qsos[1].problem), "mode DG does not say the BPSK rate: give it with --dg-mode");
  EXPECT_EQ(unknownRate.qsos[2].mode, "RY");  // for the contest's rules to refuse
  EXPECT_EQ(unknownRate.qsos[2].problem, "");
  EXPECT_EQ(testing::EnglishPacked(unknownRate.qsos[3].problem), "the frequency abc is not a number of kHz");
  // The same text with the rate given: the DG line now gets its mode and loses its problem.
  const LogFile knownRate = ReadLog(other, {.digitalMode = "BPSK31"});
  EXPECT_EQ(knownRate.qsos[1].mode, "BPSK31");
  EXPECT_EQ(knownRate.qsos[1].problem, "");
}

TEST(LogFile, UnreadableFilesSayWhy) {
  const LogFile text = ReadLog("just some text\n", {});
  EXPECT_EQ(text.format, LogFormat::kUnknown);
  EXPECT_FALSE(text.error.empty());
  EXPECT_EQ(testing::English(text.error), "no ADIF record and no Cabrillo QSO line");
  // The content points to ADX, but a file whose XML cannot be parsed is reported as kUnknown, with
  // the parser's message as the error.
  const LogFile xml = ReadLog("<?xml version=\"1.0\"?><ADX><RECORDS><RECORD></ADX>", {});
  EXPECT_EQ(xml.format, LogFormat::kUnknown);
  EXPECT_NE(testing::English(xml.error).find("ADX file: not well-formed XML"), std::string::npos);
}

// Files sent by mistake, and exports that hold no usable record, are no
// log: each is refused with one line that says what it looks like.
TEST(LogFile, FilesThatAreNoLogSayWhatTheyLookLike) {
  std::string random(3000, '\0');
  std::uint32_t state = 2012;
  // A fixed start value and 32-bit unsigned arithmetic, which wraps around, give the same bytes on
  // each run and platform. The top 8 bits of the state make the character.
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  std::string unended = "Export\n<EOH>\n";
  // The tags have lost their "<", so no field can be read from these lines, yet the error has to
  // count 59 records begun.
  for (int n = 0; n < 59; ++n) unended += "CALL:6>UA3ABC BAND:3>80m MODE:2>CW QSO_DATE:8>20120305 TIME_ON:4>1200\n";
  // Texts with zero bytes are built with their length, since a plain literal would end at the
  // first zero: the 8 bytes after "PK" and so on would shrink to 5. The 34 are 10 leading bytes
  // and 12 letters of two bytes each. What the first bytes say goes before the text inside, so a
  // zip or PDF that contains "QSO:" is still refused.
  const std::pair<std::string, const char*> cases[] = {
      {"", "the file is empty"},
      {" \r\n\r\n", "the file is empty"},
      {std::string("PK\x03\x04\x14\x00\x00\x00", 8) + "[Content_Types].xml word/document.xml", "a Word document"},
      {std::string("PK\x03\x04\x14\x00\x00\x00", 8) + "[Content_Types].xml xl/workbook.xml", "an Excel workbook"},
      {std::string("PK\x03\x04\x14\x00\x00\x00", 8) + "mimetypeapplication/vnd.oasis.opendocument.text",
       "an OpenDocument file (LibreOffice)"},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 34),
       "a Word document"},
      {std::string("\xFF\xFE", 2), "the file is empty"},
      {random, "binary data"},
      {std::string("PK\x03\x04\x14\x00\x00\x00", 8) + "<EOR>QSO: ", "a zip archive"},
      {"%PDF-1.7\nQSO: 3550 CW", "a PDF document"},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10), "a Word or Excel document"},
      {"{\\rtf1\\ansi QSO: 3550", "a word-processor document (RTF)"},
      {std::string("\xFF\xFEQ\0S\0O\0", 8), "no ADIF record and no Cabrillo QSO line"},
      {"just some text\nwith lines\n", "no ADIF record and no Cabrillo QSO line"},
      {"START-OF-LOG: 3.0\nCALLSIGN: UA3XYZ\nEND-OF-LOG:\n", "no ADIF record and no Cabrillo QSO line"},
      {"Generated\n<EOH>\n", "no ADIF record and no Cabrillo QSO line"},
      {"<ADX><HEADER></HEADER><RECORDS></RECORDS></ADX>", "no ADIF record and no Cabrillo QSO line"},
      {unended, "59 QSO records begin but none ends with <EOR>"},
      {"<EOH><CALL:6>UA3ABC<BAND:3>80m<MODE:2>CW<QSO_DATE:8>20120305<TIME_ON:4>1200\n",
       "1 QSO record begins but none ends with <EOR>"},
  };
  for (const auto& [bytes, kind] : cases) {
    const LogFile log = ReadLog(bytes, {});
    EXPECT_EQ(log.format, LogFormat::kUnknown) << kind;
    EXPECT_EQ(testing::English(log.error), kind);
    EXPECT_TRUE(log.qsos.empty()) << kind;
  }
  // Text in a Windows code page, and a log whose only line is an X-QSO, are logs.
  EXPECT_EQ(ReadLog("START-OF-LOG: 3.0\nNAME: \xC8\xE2\xE0\xED\nQSO: 3550 CW 2012-03-05 0810 UA3ABC 599 001 UA1AAA 599 001\n", {}).format,
            LogFormat::kCabrillo);
  EXPECT_EQ(ReadLog("START-OF-LOG: 3.0\nX-QSO: 3550 CW 2012-03-05 0810 UA3ABC 599 001 UA1AAA 599 001\n", {}).format,
            LogFormat::kCabrillo);
}

// Notepad's "Unicode" is UTF-16 with a byte-order mark: read as the text it
// is, in either byte order, with a warning saying so.
TEST(LogFile, Utf16LogsAreReadAsTheTextTheyAre) {
  const std::string text =
      "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nNAME: Иван\r\nCATEGORY: A-CW\r\n"
      "QSO:  3510 CW 2012-03-05 1210 UA3XYZ        599 001    UA3ABC        579 017\r\nEND-OF-LOG:\r\n";
  // UTF-8 to UTF-16 in either order, for the text's letters (none beyond U+FFFF).
  auto utf16 = [&text](bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t at = 0; at < text.size();) {
      // char may be signed, and then a byte such as 0xD0 would be negative and fail the
      // comparisons below.
      const auto lead = static_cast<unsigned char>(text[at]);
      std::uint32_t code = lead;
      std::size_t length = 1;
      // The larger bound is tested first, because a lead byte of three also passes the test for
      // two.
      if (lead >= 0xE0) {
        code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
        length = 3;
      } else if (lead >= 0xC0) {
        // For example И is D0 98: 0x10 shifted by 6 is 0x400, and with 0x18 it gives 0x418.
        code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu);
        length = 2;
      }
      at += length;
      const char high = static_cast<char>(code >> 8), low = static_cast<char>(code & 0xFF);
      // 0x0418 goes out as 18 04 in little-endian order and as 04 18 in big-endian order.
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  // The same log read as UTF-8 is the measure for both wide forms.
  const LogFile plain = ReadLog(text, {});
  for (const bool little : {true, false}) {
    const LogFile wide = ReadLog(utf16(little), {});
    ASSERT_EQ(wide.format, LogFormat::kCabrillo) << testing::English(wide.error);
    ASSERT_EQ(wide.qsos.size(), plain.qsos.size());
    EXPECT_EQ(wide.qsos[0].call, "UA3ABC");
    // The tags include the Cyrillic NAME, so this also proves that letters beyond ASCII are
    // converted back correctly.
    EXPECT_EQ(wide.cabrilloTags, plain.cabrilloTags);
    ASSERT_FALSE(wide.warnings.empty());
    // Compared by id, so the wording of the warning can change without breaking the test.
    EXPECT_EQ(wide.warnings.front().id, PhraseId::kReadAsUtf16);
  }
}

// A damaged line among the QSO lines ("QS0:") is said with its line number
// and never taken for a header line.
TEST(LogFile, AStrayLineAmongTheQsoLinesIsAWarningNotAHeaderLine) {
  const LogFile log = ReadLog(
      "START-OF-LOG: 3.0\nCALLSIGN: UA3XYZ\nCATEGORY: A-CW\n"
      "QSO: 3510 CW 2012-03-05 1210 UA3XYZ 599 001 UA3ABC 579 017\n"
      "QS0: 3510 CW 2012-03-05 1211 UA3XYZ 599 002 UA3ABD 579 018\n"
      "SOAPBOX: late soapbox\n"
      "END-OF-LOG:\n",
      {});
  // The quoted line is cut after 40 characters, which is why it ends at the blank after 599. There
  // is no second warning, so SOAPBOX after the QSOs is accepted.
  EXPECT_EQ(testing::English(log.warnings),
            (std::vector<std::string>{"line 5: among the QSO lines, not a QSO line: QS0: 3510 CW 2012-03-05 1211 UA3XYZ 599 "}));
  for (const auto& [tag, value] : log.cabrilloTags) EXPECT_NE(tag, "QS0");
  EXPECT_EQ(log.cabrilloTags.back().first, "SOAPBOX") << "a header line after the QSOs stays a header line";
}

}  // namespace
}  // namespace velmora
