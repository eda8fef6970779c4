/*
 * Checks the web pages made from a contest log, from the smallest helpers up to whole pages:
 * escaping, links and slot filling, then charts, phrases in two languages, the page for one log
 * and the pages for a whole contest. The larger tests read a log from text, score or cross-check
 * it, build the page and search the HTML for what must or must not be there. Logs come from
 * generators or are written out here, and ExpectOnlyOwnMarkup is the shared check that no log text
 * turned into markup.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "contest/text_encoding.h"
#include "simulation/contest_log.h"
#include "simulation/installed_countries.h"
#include "simulation/simulated_contest.h"
#include "reports/check_output.h"
#include "reports/html_text.h"
#include "reports/log_charts.h"
#include "reports/page_texts.h"
#include "reports/results_page.h"
#include "reports/score_page.h"
#include "reports/svg_chart.h"
#include "velmora_sort_script.h"
#include "tests/support/english.h"
#include "reports/phrase_words.h"

namespace velmora {
namespace {

// Moves on by one character after each hit, so overlapping occurrences count too.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(EscapeHtml, LeavesNoMarkupAndKeepsTheTextReadable) {
  // Carriage returns and the control characters shown are dropped, while tab and line feed stay.
  // Each byte that is not valid UTF-8 becomes one U+FFFD, so the three bytes of a surrogate give
  // three. The bytes C0 BC would decode to 0x3C, the less-than sign, in a lax decoder. Some
  // literals are split because a hex escape would otherwise take the following letter b as another
  // digit.
  const std::pair<std::string, std::string> cases[] = {
      {"UA3XYZ", "UA3XYZ"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror='a'>", "&quot;&gt;&lt;img src=x onerror=&#39;a&#39;&gt;"},
      {"&amp; stays as typed", "&amp;amp; stays as typed"},
      {"line\r\nbreak\ttab\x01\x7f", "line\nbreak\ttab"},
      {"Иванов Пётр", "Иванов Пётр"},                // UTF-8 kept
      {"UA9\xff\xfeZZ", "UA9\xEF\xBF\xBD\xEF\xBF\xBDZZ"},  // not UTF-8: U+FFFD each
      {"\xC0\xBC" "b", "\xEF\xBF\xBD\xEF\xBF\xBD" "b"},      // an overlong '<' is no '<'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB"},      // four bytes, valid
      {"cut \xD0", "cut \xEF\xBF\xBD"},              // a sequence cut at the end
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeHtml(text), escaped) << text;
}

TEST(UrlPathOf, KeepsACallAFileName) {
  EXPECT_EQ(UrlPathOf("UA3XYZ.html"), "UA3XYZ.html");
  // In a link # and ? would end the path and % would start an escape, so they become %23, %3F and
  // %25.
  EXPECT_EQ(UrlPathOf("R1#A?b%.html"), "R1%23A%3Fb%25.html");
  EXPECT_EQ(UrlPathOf("a\"><x.html"), "a%22%3E%3Cx.html");
}

TEST(FillIn, PutsValuesInTheirSlotsAndNeverRereadsThem) {
  EXPECT_EQ(FillIn("{1} logged your call as {2}", {"UA3ABC", "UA3ABD"}), "UA3ABC logged your call as UA3ABD");
  EXPECT_EQ(FillIn("{2}-{1}", {"a", "b"}), "b-a");
  // A value that looks like a slot stays as it is; a slot without a value too.
  EXPECT_EQ(FillIn("{1} and {2}", {"{2}", "x"}), "{2} and x");
  // Only one value is given, so slot 3 stays as written, and so does a brace that opens no slot.
  EXPECT_EQ(FillIn("{3} {", {"a"}), "{3} {");
}

TEST(PageTexts, BothLanguagesAreCompleteAndEnglishOutcomesAreTheReports) {
  EXPECT_EQ(PageLanguageOf("en"), PageLanguage::kEnglish);
  EXPECT_EQ(PageLanguageOf("ru"), PageLanguage::kRussian);
  EXPECT_EQ(PageLanguageOf("de"), std::nullopt);
  for (std::size_t outcome = 0; outcome < kOutcomes; ++outcome) {
    EXPECT_STREQ(TextsOf(PageLanguage::kEnglish).outcomeNames[outcome], OutcomeName(static_cast<Outcome>(outcome)));
    const char* russian = TextsOf(PageLanguage::kRussian).outcomeNames[outcome];
    ASSERT_NE(russian, nullptr);
    // EscapeHtml changes markup characters and invalid bytes, so a text that it returns unchanged
    // has neither.
    EXPECT_EQ(EscapeHtml(russian), russian) << "not plain UTF-8: " << russian;
  }
  EXPECT_STREQ(TextsOf(PageLanguage::kRussian).summary, "Сводка");
}

class ScoredPage : public ::testing::Test {
 protected:
  // Each call replaces log_, and ScorePage is given log_ next to the scored log, so a page has to
  // be built before the next Score.
  ScoredLog Score(const std::string& bytes) {
    log_ = ReadLog(bytes, {});
    return ScoreLog(log_, testing::InstalledCountries(), {});
  }
  LogFile log_;
};

TEST_F(ScoredPage, ChartsCountWhatTheSummaryCounts) {
  const ScoredLog reportScored = Score(testing::ContestLogAsAdif(testing::GenerateContestLog(3000, 5), "UA3XYZ"));
  const ScoreReport& report = reportScored.report;
  const LogCharts charts = ChartsOf(report, reportScored.contestLog);
  ASSERT_EQ(charts.rate.bands.size(), report.summary.bands.size());
  EXPECT_EQ(charts.rate.hoursPerBar, 1);
  EXPECT_EQ(charts.rate.barLabels.front(), "05.03 08:00");
  EXPECT_EQ(charts.rate.barLabels.size(), 24u);
  for (std::size_t band = 0; band < charts.rate.bands.size(); ++band) {
    const std::vector<std::int32_t>& counts = charts.rate.counts[band];
    // The bars of a band must add up to the QSO count in its summary row, so that none is lost
    // between bars or counted twice.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), report.summary.bands[band].qsos);
    EXPECT_EQ(static_cast<std::int32_t>(charts.regionsByBand[band].size()), report.summary.bands[band].regions);
  }
  ASSERT_FALSE(charts.multipliers.empty());
  EXPECT_EQ(charts.multipliers.back().total, report.summary.total.regions + report.summary.total.dxcc);
  for (std::size_t at = 1; at < charts.multipliers.size(); ++at) {
    // Two points may share a time, but each must raise the total.
    EXPECT_LE(charts.multipliers[at - 1].hours, charts.multipliers[at].hours);
    EXPECT_LT(charts.multipliers[at - 1].total, charts.multipliers[at].total);
  }
}

TEST_F(ScoredPage, AQsoYearsOffOrWithoutATimeCannotBlowUpTheChart) {
  std::vector<testing::LoggedQso> qsos = testing::GenerateContestLog(500, 9);
  // Thirty years are 10,950 days or 262,800 hours, which is about the number of bars the chart
  // would need at one hour each. The bars must grow wider instead, at most kMostBars of them, and
  // still count every QSO.
  qsos.back().days += 365.0 * 30;  // a clock thirty years off
  const ScoredLog reportScored = Score(testing::ContestLogAsAdif(qsos, "UA3XYZ"));
  const ScoreReport& report = reportScored.report;
  const LogCharts charts = ChartsOf(report, reportScored.contestLog);
  EXPECT_LE(charts.rate.barLabels.size(), static_cast<std::size_t>(kMostBars));
  EXPECT_GT(charts.rate.hoursPerBar, 1);
  std::int32_t drawn = 0;
  // Passing drawn as the start value carries the sum from band to band.
  for (const auto& counts : charts.rate.counts) drawn = std::accumulate(counts.begin(), counts.end(), drawn);
  EXPECT_EQ(drawn, report.summary.total.qsos);
  const std::string svg = RateChartSvg(charts.rate, TextsOf(PageLanguage::kEnglish));
  EXPECT_LT(svg.size(), 200'000u);

  // A log whose QSOs are all refused (no time) draws no chart but still
  // lists what it refused.
  const ScoredLog refusedScored = Score(
      "<STATION_CALLSIGN:6>UA3XYZ<EOH><CALL:6>UA3ABC<BAND:3>80m<MODE:2>CW<STX:1>1<SRX:1>2<EOR>");
  const ScoreReport& refused = refusedScored.report;
  ASSERT_EQ(refused.counted, 0u);
  // With nothing counted the rate chart is an empty string, and the page then has no svg element
  // at all.
  EXPECT_EQ(RateChartSvg(ChartsOf(refused, refusedScored.contestLog).rate, TextsOf(PageLanguage::kEnglish)), "");
  const std::string page = ScorePage(refusedScored, log_, PageLanguage::kEnglish);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("<td>no valid QSO_DATE and TIME_ON</td>"), std::string::npos);
}

TEST_F(ScoredPage, RateChartHasABarPerBandAndHourWithItsNumbers) {
  const ScoredLog reportScored = Score(testing::ContestLogAsAdif(testing::GenerateContestLog(600, 3), "UA3XYZ"));
  const ScoreReport& report = reportScored.report;
  const LogCharts charts = ChartsOf(report, reportScored.contestLog);
  // Only hours with at least one QSO get a rectangle, so the number expected is that of the counts
  // above zero.
  std::size_t filled = 0;
  for (const auto& counts : charts.rate.counts) {
    for (const std::int32_t count : counts) filled += count > 0 ? 1 : 0;
  }
  const std::string svg = RateChartSvg(charts.rate, TextsOf(PageLanguage::kEnglish));
  EXPECT_EQ(Occurrences(svg, "<rect class=\"bar\""), filled);
  EXPECT_NE(svg.find("<title>05.03 08:00 " + charts.rate.bands[0] + ": " +
                     std::to_string(charts.rate.counts[0][0]) + "</title>"),
            std::string::npos);
  EXPECT_NE(MultiplierChartSvg(charts, TextsOf(PageLanguage::kEnglish)).find("<polyline class=\"line\""),
            std::string::npos);
}

// The lines bring different kinds of markup: a quote that would close an attribute, an end of the
// title, a comment opener with a slot in it, tags around and inside calls, and bytes that are not
// UTF-8. It is used alone and among the logs of a whole contest.
constexpr const char* kHostileCabrillo =
    "START-OF-LOG: 2.0\n"
    "CALLSIGN: UA3\"><img src=x onerror=alert(1)>\n"
    "NAME: </title><script>alert(2)</script>\n"
    "SOAPBOX: <!-- {1} &amp;\n"
    "QSO:  3520 CW 2012-03-05 0800 UA3XYZ        599 001    <b>R1DG</b>   599 001\n"
    "QSO:  3520 XX 2012-03-05 0801 UA3XYZ        599 002    R1<i>DG       599 002\n"
    "QSO:  3520 CW 2012-03-05 0802 UA3XYZ        599 003    UA3\xff\xfe     599 003\n"
    "END-OF-LOG:\n";

// The page's only markup is its own: one script, no element a log could
// have brought in.
void ExpectOnlyOwnMarkup(const std::string& page) {
  EXPECT_EQ(Occurrences(page, "<script"), 1u);
  // Only that script may run: the policy names it by its hash, never any
  // inline script.
  EXPECT_NE(page.find(std::string("script-src '") + kSortScriptHash + "';"), std::string::npos);
  EXPECT_EQ(page.find("'unsafe-inline'; img-src"), std::string::npos);
  // The browser compares the hash with the exact text of the script, so the page must hold it
  // unchanged to the byte.
  EXPECT_NE(page.find(std::string("<script>") + kSortScript + "</script>"), std::string::npos);
  // Upper-case forms are listed as well because calls appear on the page in upper case.
  for (const char* foreign : {"<img", "<IMG", "<b>", "<B>", "<i>", "<!--", "</title><script"}) {
    EXPECT_EQ(page.find(foreign), std::string::npos) << foreign;
  }
}

TEST_F(ScoredPage, AHostileLogIsShownAsTextInBothLanguages) {
  const ScoredLog reportScored = Score(kHostileCabrillo);
  for (const PageLanguage language : {PageLanguage::kEnglish, PageLanguage::kRussian}) {
    const std::string page = ScorePage(reportScored, log_, language);
    ExpectOnlyOwnMarkup(page);
    EXPECT_NE(page.find("&lt;/title&gt;&lt;script&gt;alert(2)&lt;/script&gt;"), std::string::npos);
    // The {1} from the log is not taken for a slot, and the typed ampersand entity is escaped once
    // more so that the reader sees it as typed.
    EXPECT_NE(page.find("&lt;!-- {1} &amp;amp;"), std::string::npos);
    EXPECT_NE(page.find("&lt;B&gt;R1DG&lt;/B&gt;"), std::string::npos);
    EXPECT_NE(page.find("UA3\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(page.find("\xff"), std::string::npos);
  }
  EXPECT_NE(ScorePage(reportScored, log_, PageLanguage::kRussian).find("<html lang=\"ru\">"), std::string::npos);
}

// Russian operators' texts reach us in their PC's code page: the page, the
// results' JSON and CSV show them as the operator wrote them.
TEST(EncodedTexts, NamesInEitherCodePageReadAsWrittenOnEveryPage) {
  // The encoding given matters only for text that is not valid UTF-8, which is why the UTF-8 row
  // reads right although Windows-1251 is named. It is decided for each text and not for the file,
  // as the row mixing both needs. The first entry of shown is the name, which the entrant page is
  // searched for as well.
  const struct {
    const char* what;
    std::string header;  // NAME, ADDRESS and CATEGORY lines as the file holds them
    TextEncoding encoding;
    std::vector<std::string> shown;  // on the page, in UTF-8
  } cases[] = {
      {"the plug-in's entry, Windows-1251",
       "NAME: \xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2\nADDRESS: \xCC\xEE\xF1\xEA\xE2\xE0, \xF3\xEB. "
       "\xCB\xE5\xED\xE8\xED\xE0\nCATEGORY: \xC0-CW\n",
       TextEncoding::kCp1251, {"Иван Петров", "Москва, ул. Ленина", "А-CW"}},
      {"UTF-8", "NAME: Иван Петров\nADDRESS: Москва, ул. Ленина\nCATEGORY: А-CW\n", TextEncoding::kCp1251,
       {"Иван Петров", "Москва, ул. Ленина", "А-CW"}},
      {"UTF-8 and Windows-1251 in one file", "NAME: Иван Петров\nADDRESS: \xCC\xEE\xF1\xEA\xE2\xE0\nCATEGORY: A-CW\n",
       TextEncoding::kCp1251, {"Иван Петров", "Москва"}},
      {"Windows-1252, told so", "NAME: Jos\xE9 M\xFCller\nCATEGORY: A-CW\n", TextEncoding::kCp1252, {"José Müller"}},
      {"neither, told UTF-8", "NAME: \xFF\xFEIvan\nCATEGORY: A-CW\n", TextEncoding::kUtf8,
       {"\xEF\xBF\xBD\xEF\xBF\xBDIvan"}},
      {"markup in Windows-1251", "NAME: <b>\xC8\xE2\xE0\xED</b>\nCATEGORY: A-CW\n", TextEncoding::kCp1251,
       {"&lt;b&gt;Иван&lt;/b&gt;"}},
  };
  for (const auto& c : cases) {
    const std::string bytes = "START-OF-LOG: 2.0\nCALLSIGN: UA3XYZ\n" + c.header +
                              "QSO:  3520 CW 2012-03-05 0800 UA3XYZ 599 001 UA1AAA 599 001\nEND-OF-LOG:\n";
    const LogFile log = ReadLog(bytes, {.digitalMode = "", .encoding = c.encoding});
    const ScoredLog reportScored = ScoreLog(log, testing::InstalledCountries(), {});
    for (const PageLanguage language : {PageLanguage::kEnglish, PageLanguage::kRussian}) {
      const std::string page = ScorePage(reportScored, log, language);
      ExpectOnlyOwnMarkup(page);
      for (const std::string& text : c.shown) EXPECT_NE(page.find(text), std::string::npos) << c.what << ": " << text;
    }
    std::vector<CheckEntry> entries;
    // The log is read a second time because the entries are moved into CheckContest, apart from
    // the copy that the score page uses.
    entries.push_back({"ua3xyz.log", ReadLog(bytes, {.digitalMode = "", .encoding = c.encoding})});
    const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
    ASSERT_EQ(result.logs.size(), 1u) << c.what;
    const std::string category = result.logs[0].category;
    // The category is taken from the result and then looked for in both exports, so the checks
    // show that it is valid UTF-8 and that JSON and CSV agree with it.
    EXPECT_TRUE(IsValidUtf8(category)) << c.what;
    EXPECT_NE(ResultsJson(result).find("\"category\": \"" + category + "\""), std::string::npos) << c.what;
    EXPECT_NE(ResultsCsv(result).find("UA3XYZ," + category + ","), std::string::npos) << c.what;
    EXPECT_NE(EntrantPage(result, 0, reportScored, PageLanguage::kRussian).find(c.shown[0]), std::string::npos)
        << c.what;
  }
}

// Every phrase the readers and the scorer say has its Russian words, with
// no English word in them: a Russian page says every reason in Russian.
TEST(PhraseWords, EveryPhraseIsSaidInBothLanguagesAndTheRussianHasNoEnglishWord) {
  // Runs over the numeric ids, so a phrase added up to kLast is covered without a change here.
  // Three values are passed so that the slots have something to fill them.
  for (int id = 1; id <= static_cast<int>(PhraseId::kLast); ++id) {
    const Phrase phrase{static_cast<PhraseId>(id), {"12", "34", "56"}};
    const std::string english = Words(phrase, PageLanguage::kEnglish), russian = Words(phrase, PageLanguage::kRussian);
    EXPECT_FALSE(english.empty()) << id;
    // Equal texts would mean that the English words stand in for missing Russian ones.
    EXPECT_NE(russian, english) << id;
    EXPECT_EQ(testing::EnglishWordsIn(russian), std::vector<std::string>{}) << id << ": " << russian;
  }
  EXPECT_EQ(WhereWords(true, 9, PageLanguage::kRussian), "строка 9");
  EXPECT_EQ(WhereWords(false, 1, PageLanguage::kRussian), "запись 1");
  // A packed phrase keeps every value, whatever bytes it holds.
  const Phrase odd{PhraseId::kNoAmateurBand, {"", "a\x1F" "b\x1E" "c", "\xFF"}};
  // Two phrases are packed into one string and split again. The empty value and the byte 0xFF come
  // back as they were, while the control bytes 0x1F and 0x1E come back as question marks.
  const std::vector<Phrase> back = UnpackPhrases(PackPhrase(odd) + kPhraseSeparator + PackPhrase({PhraseId::kNoCall}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].values, (std::vector<std::string>{"", "a?b?c", "\xFF"}));
  EXPECT_EQ(back[1], (Phrase{PhraseId::kNoCall, {}}));
}

// The pages' own words: the Russian table holds no English word.
TEST(PhraseWords, ThePagesRussianWordsHoldNoEnglishWord) {
  const PageTexts& russian = TextsOf(PageLanguage::kRussian);
  // A table of texts and nothing else: each field a text, read in turn.
  static_assert(sizeof(PageTexts) % sizeof(const char*) == 0);
  // The struct is read as an array of pointers, so a new field has to be a const char* too; the
  // assertion checks the size only. The loop starts at 1 and leaves out the first field.
  const auto* texts = reinterpret_cast<const char* const*>(&russian);
  for (std::size_t at = 1; at < sizeof(PageTexts) / sizeof(const char*); ++at) {
    EXPECT_EQ(testing::EnglishWordsIn(texts[at]), std::vector<std::string>{}) << texts[at];
  }
}

TEST(ResultsPages, EntrantPagesPublishWhatResultsListsShowNeverAnAddress) {
  const std::string bytes =
      "START-OF-LOG: 3.0\nCALLSIGN: UA3XYZ\nCATEGORY-OPERATOR: SINGLE-OP\nCATEGORY: A-CW\nNAME: Ivan Petrov\n"
      "CLUB: Radio Club Volga\nOPERATORS: UA3XYZ\nSOAPBOX: Great fun\nCLAIMED-SCORE: 2\n"
      "EMAIL: ivan.private@example.org\nemail: second.private@example.org\nADDRESS: 12 Lenina Street\n"
      "ADDRESS-CITY: Tver\nADDRESS-POSTALCODE: 170000\nGRID-LOCATOR: KO86ab\nX-PHONE: +7 900 000 00 00\n"
      "QSO:  3520 CW 2012-03-05 0800 UA3XYZ 599 001 UA1AAA 599 001\nEND-OF-LOG:\n";
  const LogFile log = ReadLog(bytes, {});
  const ScoredLog scored = ScoreLog(log, testing::InstalledCountries(), {});
  std::vector<CheckEntry> entries;
  entries.push_back({"ua3xyz.log", ReadLog(bytes, {})});
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  const char* const kPublic[] = {"Ivan Petrov", "Radio Club Volga", "Great fun", "SINGLE-OP", "CLAIMED-SCORE"};
  const char* const kPrivate[] = {"private@example.org", "Lenina", "Tver", "170000", "KO86", "+7 900"};
  for (const PageLanguage language : {PageLanguage::kEnglish, PageLanguage::kRussian}) {
    const std::string published = EntrantPage(result, 0, scored, language) + ResultsPage(result, language) +
                                  ResultsJson(result) + ResultsCsv(result);
    for (const char* text : kPublic) EXPECT_NE(published.find(text), std::string::npos) << text;
    for (const char* text : kPrivate) EXPECT_EQ(published.find(text), std::string::npos) << text;
    // The entrant's own page shows their whole header.
    const std::string own = ScorePage(scored, log, language);
    // Finding the private texts here also shows that the reader kept them, so their absence above
    // is not due to a lost header line.
    for (const char* text : kPrivate) EXPECT_NE(own.find(text), std::string::npos) << text;
  }
}

TEST(ResultsPages, LinkEveryEntrantAndEscapeWhatTheLogsBring) {
  testing::SimulatedContest contest = testing::SimulateContest({.stations = 30, .qsos = 1500, .seed = 4, .rates = {}});
  std::vector<CheckEntry> entries = testing::ReadSimulatedLogs(contest);
  entries.push_back({"hostile.log", ReadLog(kHostileCabrillo, {})});
  // Two calls the plug-in's naming makes one file name: two pages all the same.
  for (const char* call : {"UA3XYZ/P", "UA3XYZ_P"}) {
    // Position 6 tells the two calls apart, a slash in one and an underscore in the other. Each
    // station logs the other, so both have a QSO.
    const std::string other = call[6] == '/' ? "UA3XYZ_P" : "UA3XYZ/P";
    entries.push_back({std::string(call) + ".log",
                       ReadLog("START-OF-LOG: 2.0\nCALLSIGN: " + std::string(call) + "\nCATEGORY: A-CW\n"
                               "QSO:  3520 CW 2012-03-05 0800 " + call + " 599 001 " + other + " 599 001\nEND-OF-LOG:\n",
                               {})});
  }
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  const std::string results = ResultsPage(result, PageLanguage::kEnglish);
  std::set<std::string> reports;
  for (const CheckedLog& log : result.logs) reports.insert(ReportFileName(log));
  // A set drops equal names, so the sizes match only if every log has a report name of its own.
  EXPECT_EQ(reports.size(), result.logs.size());
  ExpectOnlyOwnMarkup(results);
  std::size_t flaggedRows = 0;
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    const CheckedLog& log = result.logs[at];
    // Each entrant once, linked by a name that stays one file name.
    EXPECT_EQ(Occurrences(results, "<a href=\"" + EscapeHtml(UrlPathOf(EntrantPageName(log))) + "\">"), 1u)
        << log.call;
    // The entrant's log is scored with the options of the check itself, so that both results on
    // the page follow the same settings.
    const ScoredLog claimed =
        ScoreLog(result.entries[at].log, testing::InstalledCountries(), ScoreOptionsOf(result.options));
    const std::string page = EntrantPage(result, at, claimed, PageLanguage::kRussian);
    ExpectOnlyOwnMarkup(page);
    EXPECT_NE(page.find("<h1>VELMORA: проверка отчёта " + EscapeHtml(log.call) + "</h1>"), std::string::npos);
    std::size_t flagged = 0;
    for (const CheckedQso& qso : log.qsos) {
      // Confirmed QSOs and those that could not be checked are not flagged; the page must show a
      // row for each of the others.
      flagged += qso.outcome != Outcome::kConfirmed && qso.outcome != Outcome::kNotCheckable ? 1 : 0;
    }
    const std::size_t start = page.find("<table class=\"sortable stack\" id=\"flagged\">");
    const std::size_t end = page.find("</table>", start);
    // An entrant without flagged QSOs may have no such table, and the count is then 0; without
    // this test substr would throw on npos. Rows are counted by a first cell that has a label.
    EXPECT_EQ(start == std::string::npos ? 0 : Occurrences(page.substr(start, end - start), "<tr><td data-label="),
              flagged)
        << log.call;
    flaggedRows += flagged;
  }
  // Guards against a run in which every comparison above was 0 with 0.
  EXPECT_GT(flaggedRows, 0u);
  EXPECT_NE(results.find("UA3&quot;&gt;&lt;IMG SRC=X ONERROR=ALERT(1)&gt;"), std::string::npos);
  // Two categories (the hostile log names none): a link to each table.
  EXPECT_NE(results.find("<nav class=\"categories\"><a href=\"#category-1\">-</a> <a href=\"#category-2\">A-CW</a>"),
            std::string::npos);
  EXPECT_EQ(Occurrences(results, "<section class=\"category\" id=\"category-"), 2u);
}

TEST(ResultsPages, TheTextReportKeepsItsEnglishPhrases) {
  // The entrant's text report and the pages share one phrase book; the
  // report's words stay the ones committees already read.
  testing::SimulatedContest contest = testing::SimulateContest({.stations = 30, .qsos = 1500, .seed = 4, .rates = {}});
  const CheckResult result = CheckContest(testing::ReadSimulatedLogs(contest), testing::InstalledCountries(), {});
  std::string reports;
  // All reports are joined, since a phrase need turn up in only one of them.
  for (std::size_t at = 0; at < result.logs.size(); ++at) reports += EntrantReport(result, at);
  for (const char* phrase : {"not in the log of ", " logged your call as ", "received ", " is in no other log"}) {
    EXPECT_NE(reports.find(phrase), std::string::npos) << phrase;
  }
}

}  // namespace
}  // namespace velmora
