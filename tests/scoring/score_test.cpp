/*
 * Scores small ADIF logs built in memory and checks the report, its text and JSON forms, and the
 * Cabrillo entries made from it. Each record goes through ReadLog and ScoreLog with a four-line
 * kind of country file, so the points, countries and regions can be worked out by hand. The last
 * test closes the circle: the scored log is written as an entry, read again and must give the same
 * summary.
 */
#include "scoring/score.h"

#include <gtest/gtest.h>

#include "contest/cabrillo.h"
#include "scoring/cabrillo3.h"
#include "reports/score_output.h"
#include "tests/support/english.h"

namespace velmora {
namespace {

// Russia is two countries here, UA and UA9, which the test of a portable call relies on. No entry
// covers K1AB; the tests use K calls just for QSOs refused by their mode.
constexpr const char* kCountries =
    "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n    R,U;\n"
    "Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:\n    R0,R8,R9,UA0,UA8,UA9;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DL,DK;\n";

// Builds one ADIF record. Each field's length is taken from its data, so an empty exchange becomes
// a field of length 0, and the number sent is fixed at 1.
std::string Qso(const char* call, const char* band, const char* mode, const char* date, const char* time,
                const char* exchRcvd) {
  auto field = [](const char* name, const std::string& data) {
    return "<" + std::string(name) + ":" + std::to_string(data.size()) + ">" + data;
  };
  return field("CALL", call) + field("BAND", band) + field("MODE", mode) + field("QSO_DATE", date) +
         field("TIME_ON", time) + field("STX", "1") + field("SRX_STRING", exchRcvd) + "<EOR>\n";
}

class ScoreChecks : public ::testing::Test {
 protected:
  CountryFile countries = ReadCountryFile(kCountries);
  SuperCheck known = ReadSuperCheck("# list\nUA3ABC\nDL1ABC\nUA3CCC\n");

  // The header supplies the station's own call, UA3XYZ. The options are a copy, so pointing
  // superCheck at the fixture's list leaves the caller's options alone; that list lives as long as
  // the fixture.
  ScoreReport Score(const std::string& adif, ScoreOptions options = {}) {
    options.superCheck = &known;
    return ScoreLog(ReadLog("<STATION_CALLSIGN:6>UA3XYZ<EOH>\n" + adif, {}), countries, options).report;
  }
};

TEST_F(ScoreChecks, RoundRepeatsAreOnOneDateAndLeaveTheScoreWithoutThem) {
  // A round is half an hour: 1210 and 1229 share 12:00-12:29. The QSO at 1215 a day later falls in
  // the same half hour yet is no repeat, since the date counts here, unlike in CheckCall.
  const ScoreReport report = Score(Qso("UA3ABC", "80m", "CW", "20120305", "1210", "017") +
                                   Qso("UA3ABC", "80m", "CW", "20120305", "1229", "018") +   // the same round
                                   Qso("UA3ABC", "80m", "CW", "20120306", "1215", "019") +   // a day later
                                   Qso("UA3ABC", "80m", "SSB", "20120305", "1211", "020") +  // another mode
                                   Qso("DL1ABC", "80m", "CW", "20120305", "1230", "021"));
  EXPECT_EQ(report.call, "UA3XYZ");
  // The repeat is reported but still counted; just scoreWithoutRepeats leaves it out.
  EXPECT_EQ(report.counted, 5u);
  ASSERT_EQ(report.repeats.size(), 1u);
  EXPECT_EQ(testing::EnglishWhere(report.repeats[0].first), "record 1");
  EXPECT_EQ(testing::EnglishWhere(report.repeats[0].second), "record 2");
  EXPECT_EQ(report.repeats[0].time, "2012-03-05 1229");
  // 5 QSOs: 4 CW (8 points) + 1 SSB, MA + UA + DL on 80: 9 × 3 = 27; without
  // the repeat 7 × 3 = 21.
  EXPECT_EQ(report.score, 27);
  EXPECT_EQ(report.scoreWithoutRepeats, 21);
  EXPECT_EQ(report.startText, "05.03");
  EXPECT_EQ(report.endText, "06.03.2012");
}

TEST_F(ScoreChecks, QsosWorthASecondLook) {
  ScoreOptions options;
  options.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  options.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  // Each QSO is there for its own list: 0759 is a minute before the period, 599 is a report in
  // place of a number, 12345 has no letter, /9 moves a UA3 call to UA9, and UA3DDD is not among
  // the known calls.
  const ScoreReport report = Score(Qso("UA3ABC", "80m", "CW", "20120305", "0759", "017") +  // too early
                                       Qso("DL1ABC", "40m", "CW", "20120305", "0900", "599") +  // a report
                                       Qso("12345", "40m", "CW", "20120305", "0901", "018") +
                                       Qso("UA3CCC/9", "20m", "CW", "20120305", "0902", "019") +
                                       Qso("UA3DDD", "20m", "CW", "20120305", "0903", "020"),
                                   options);
  ASSERT_EQ(report.outsidePeriod.size(), 1u);
  EXPECT_EQ(testing::EnglishWhere(report.outsidePeriod[0].where), "record 1");
  EXPECT_EQ(testing::EnglishNote(report.outsidePeriod[0]), "at 2012-03-05 0759");
  ASSERT_EQ(report.invalidExchanges.size(), 1u);
  EXPECT_EQ(report.invalidExchanges[0].call, "DL1ABC");
  ASSERT_EQ(report.unlikeCallsigns.size(), 1u);
  EXPECT_EQ(report.unlikeCallsigns[0].call, "12345");
  ASSERT_EQ(report.regionNotes.size(), 1u);
  EXPECT_EQ(testing::EnglishNote(report.regionNotes[0]), "signs from UA9, the call alone is UA; counted as UA9, region MA");
  // UA3CCC/9 is absent from this list although the known calls hold just UA3CCC, so the call is
  // looked up without its suffix.
  ASSERT_EQ(report.notInSuperCheck.size(), 2u);
  EXPECT_EQ(report.notInSuperCheck[0].call, "12345");
  EXPECT_EQ(report.notInSuperCheck[1].call, "UA3DDD");
  EXPECT_EQ(report.startText, "05.03");
}

TEST_F(ScoreChecks, TheJsonCarriesTheNumbersOfTheSummary) {
  const ScoreReport report = Score(Qso("UA3ABC", "80m", "CW", "20120305", "1210", "017") +
                                   Qso("K1AB", "20m", "FT8", "20120305", "1211", "018"));
  const std::string json = ScoreJson(report);
  EXPECT_NE(json.find("\"call\": \"UA3XYZ\""), std::string::npos) << json;
  // The line breaks and blanks are part of the match, so a change in the JSON's order or
  // indentation fails here too. One CW QSO gives 2 points, one country and one region: 2*(1+1) =
  // 4.
  EXPECT_NE(json.find("\"band\": \"80\",\n      \"qsos\": 1,\n      \"points\": 2,\n      \"regions\": 1,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"score\": 4,"), std::string::npos);
  EXPECT_NE(json.find("\"reason\": \"no contest mode (FT8)\""), std::string::npos);
  const std::string text = ScoreText(report);
  EXPECT_NE(text.find("Score: 2*(1+1) = 4\n\nScore without round repeats: 4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Refused (1):\n  no contest mode (FT8): 1\n    record 2  K1AB\n"), std::string::npos) << text;
}

// Hundreds of refusals of one kind (a logger that records FT8) read as one
// group with its count and its first lines; every one is still in the JSON.
TEST_F(ScoreChecks, RefusalsAreGroupedByReasonWithTheirFirstLines) {
  std::string adif;
  for (int n = 0; n < 25; ++n) {
    // Gives K1AA for n = 0 up to K1AY for n = 24, so a call also tells its record number.
    const std::string call = "K1A" + std::string(1, static_cast<char>('A' + n));
    adif += Qso(call.c_str(), "20m", "FT8", "20120305", "1211", "018");
  }
  adif += Qso("UA3ABC", "80m", "CW", "20120305", "1210", "");
  adif += Qso("UA3ABD", "80m", "CW", "20120305", "1212", "");
  const ScoreReport report = Score(adif);
  ASSERT_EQ(report.refused.size(), 27u);
  const std::string text = ScoreText(report);
  const std::size_t ft8 = text.find("Refused (27):\n  no contest mode (FT8): 25\n    record 1  K1AA\n");
  ASSERT_NE(ft8, std::string::npos) << text;
  // Ten lines are shown for a reason and the rest are counted: K1AJ is the tenth call, and 25 - 10
  // leaves 15. K1AK, the eleventh, must therefore be missing from the text.
  const std::size_t more = text.find("    record 10  K1AJ\n    ... and 15 more (--json lists them all)\n", ft8);
  ASSERT_NE(more, std::string::npos) << text;
  EXPECT_EQ(text.find("K1AK"), std::string::npos);
  const std::size_t noExchange = text.find("  no exchange received or sent: 2\n    record 26  UA3ABC\n    record 27  UA3ABD\n");
  EXPECT_GT(noExchange, more) << text;
  const std::string json = ScoreJson(report);
  EXPECT_NE(json.find("K1AY"), std::string::npos);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The entry velmora writes is a log velmora reads: scoring it again gives
// the same summary, in the plug-in's 2.0 form and in 3.0.
TEST(ScoreEntry, AnEntryScoresAsTheLogItCameFrom) {
  const CountryFile countries = ReadCountryFile(kCountries);
  const std::string adif = "<STATION_CALLSIGN:6>UA3XYZ<EOH>\n" + Qso("UA3ABC", "80m", "CW", "20120305", "1210", "017") +
                           Qso("DL1ABC", "40m", "SSB", "20120305", "1211", "018") +
                           Qso("UA9AAA", "20m", "CW", "20120305", "1212", "019") +
                           Qso("K1AB", "20m", "RTTY", "20120305", "1213", "020");
  const ScoredLog scored = ScoreLog(ReadLog(adif, {}), countries, {});
  const ScoreReport& first = scored.report;
  ASSERT_EQ(first.counted, 3u);
  StationInfo station;
  station.Callsign = "UA3XYZ";
  station.Category = "A-MIX";
  // Both forms are composed from contestLog, the QSOs as scored, not from the ADIF text. The
  // temporary list of strings lives until the loop ends, so entry may refer into it.
  for (const std::string& entry : {ComposeCabrillo(station, scored.contestLog, first.score, ""),
                                   ComposeCabrillo3(station, scored.contestLog, first.score, "velmora")}) {
    const LogFile again = ReadLog(entry, {});
    EXPECT_EQ(again.format, LogFormat::kCabrillo);
    EXPECT_EQ(again.ownCall, "UA3XYZ");
    const ScoreReport second = ScoreLog(again, countries, {}).report;
    EXPECT_EQ(second.summaryText, first.summaryText) << entry;
    // The RTTY QSO was refused the first time and is not written to the entry, so nothing is left
    // to refuse.
    EXPECT_TRUE(second.refused.empty());
  }
  // The score of 1 is arbitrary, as this looks at nothing but the category line.
  EXPECT_NE(ComposeCabrillo3(station, scored.contestLog, 1, "velmora").find("CATEGORY-MODE: MIXED\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace velmora
