// Certificates read back as any reader reads them: poppler's pdftotext,
// pdffonts, pdfinfo and pdftoppm (poppler-utils).
#include "certificate/certificate.h"

#include <gtest/gtest.h>

#include <sstream>

#include "certificate/certificate_facts.h"
#include "scoring/check.h"
#include "simulation/installed_countries.h"
#include "tests/support/command_output.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

// The length is passed because the bytes include zeros: built from a plain C string, the text
// would end at the first one. The 74 must change with the bytes. Other tests derive broken logos
// from this one by cutting it short or altering single bytes.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x08\x08\x02\x00"
    "\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x38\x21\x27\x87\x15\x31\x0c\x2d\x09\x00"
    "\x90\xbf\x41\x01\xb2\x9f\x3e\x22\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);

using testing::CommandOutput;

// Repeats a whole string, since std::string(count, char) repeats only one byte. A Cyrillic letter
// takes two bytes in UTF-8, so 500 times "Ж" gives 1000 bytes of valid text.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int at = 0; at < times; ++at) repeated += text;
  return repeated;
}

// The numbers differ from each other, so a certificate that swapped two of them would miss an
// expected phrase. The creation time is fixed too, which lets two calls yield equal facts for the
// byte-for-byte comparison below.
CertificateFacts Facts(PageLanguage language) {
  CertificateFacts facts;
  facts.year = 2026;
  facts.call = "UA3XYZ";
  facts.name = "Иван Петрович Сидоров";
  facts.category = "A-MIX";
  facts.categoryPlace = 2;
  facts.categoryEntrants = 17;
  facts.overallPlace = 5;
  facts.overallEntrants = 60;
  facts.score = 123456;
  facts.qsos = 789;
  facts.multipliers = 61;
  facts.language = language;
  facts.createdUtc = "2026-03-08T08:00:00Z";
  return facts;
}

class CertificateTest : public ::testing::Test {
 protected:
  // Returns the path because the poppler tools read a file, not memory. A test that keeps two
  // certificates must give them different names.
  std::string Saved(const std::string& pdf, const std::string& name = "c.pdf") {
    scratch_.Write(name, pdf);
    return (scratch_.path() / name).string();
  }
  testing::ScratchFolder scratch_;
};

TEST_F(CertificateTest, ReadersFindTheFactsInTheEntrantsLanguageWithEveryFontEmbedded) {
  // The empty title makes the certificate fall back to the contest's name and year, which is why
  // "Velmora contest 2026" is expected below. The two signers mix Latin and Cyrillic on one page.
  const CertificateSettings settings{"", {"R. Committee", "Р. Судья"}, kPng};
  const std::string english = Saved(CertificatePdf(Facts(PageLanguage::kEnglish), settings), "en.pdf");
  const std::string russian = Saved(CertificatePdf(Facts(PageLanguage::kRussian), settings), "ru.pdf");

  const std::string enText = CommandOutput("pdftotext -enc UTF-8 '" + english + "' -");
  // The phrases tie each place to its own total: 2 of 17 belongs to the category and 5 of 60 to
  // the overall standing. The name and one signer stay in Cyrillic on the English page, as they
  // are data and not translated.
  for (const char* expected : {"Velmora contest 2026", "Certificate", "UA3XYZ", "Иван Петрович Сидоров",
                               "place 2 of 17 in the category A-MIX", "place 5 of 60 overall", "123456",
                               "789 QSOs", "61 multipliers", "R. Committee", "Р. Судья"}) {
    EXPECT_NE(enText.find(expected), std::string::npos) << expected << "\n" << enText;
  }
  const std::string ruText = CommandOutput("pdftotext -enc UTF-8 '" + russian + "' -");
  for (const char* expected : {"Диплом", "UA3XYZ", "Иван Петрович Сидоров", "2 место из 17 в категории A-MIX",
                               "123456"}) {
    EXPECT_NE(ruText.find(expected), std::string::npos) << expected << "\n" << ruText;
  }
  EXPECT_EQ(ruText.find("Certificate"), std::string::npos);

  // Every font embedded, and they are DejaVu.
  for (const std::string& file : {english, russian}) {
    std::istringstream fonts(CommandOutput("pdffonts '" + file + "'"));
    std::string line;
    // Counted so that the checks in the loop cannot pass merely because pdffonts listed nothing.
    int listed = 0;
    std::getline(fonts, line);
    std::getline(fonts, line);  // the header and its rule
    while (std::getline(fonts, line)) {
      ++listed;
      EXPECT_NE(line.find("DejaVu"), std::string::npos) << line;
      std::istringstream columns(line.substr(line.find(' ')));
      EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
    }
    EXPECT_GE(listed, 2) << file;
  }
  // One A4 landscape page, with the logo drawn.
  std::string info = CommandOutput("pdfinfo '" + english + "'");
  while (info.find("  ") != std::string::npos) info.replace(info.find("  "), 2, " ");
  // The loop above squeezes runs of blanks, so the match does not depend on how pdfinfo aligns its
  // columns. The newline after the 1 keeps 10 or more pages from matching.
  EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(CommandOutput("pdfimages -list '" + english + "'").find("image"), std::string::npos);
}

// A page that is not blank: rendered in grey at 20 pixels per inch, a good
// share of its pixels are dark.
TEST_F(CertificateTest, RendersAPageThatIsNotBlank) {
  // Empty settings give neither logo nor signers, so the dark pixels counted below must come from
  // the certificate's own drawing and facts.
  const std::string file = Saved(CertificatePdf(Facts(PageLanguage::kEnglish), {}));
  const std::string pgm = CommandOutput("pdftoppm -r 20 -gray '" + file + "'");
  // Fatal, because the header and pixels read below mean nothing unless the output is a binary
  // grey map.
  ASSERT_TRUE(pgm.starts_with("P5")) << pgm.substr(0, 20);
  std::istringstream header(pgm);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  header >> magic >> width >> height >> maximum;
  // 841.89 by 595.28 points at 20 dots per inch, rounded either way.
  EXPECT_NEAR(width, 234, 1);
  // A point is 1/72 inch: 595.28 / 72 * 20 is about 165.4, and the width likewise about 233.9.
  EXPECT_NEAR(height, 165, 1);
  // After the maximum is read, the stream stands on the single whitespace byte that ends the
  // header, hence the + 1. The pixels are cut from the string rather than read with >>, which
  // would skip pixel bytes that happen to equal whitespace.
  const std::string pixels = pgm.substr(static_cast<std::size_t>(header.tellg()) + 1);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
  std::size_t dark = 0;
  // The cast matters where char is signed: a light pixel of 200 would read as -56 and count as
  // dark.
  for (const char pixel : pixels) dark += static_cast<unsigned char>(pixel) < 128;
  // For 234 by 165 pixels that is more than 386 dark ones.
  EXPECT_GT(dark, pixels.size() / 100);
}

// Hostile texts: names without a blank, thousands of characters, markup,
// controls and bytes that are no UTF-8. Every word stays inside the frame
// and above the signature lines; nothing is read as markup.
TEST_F(CertificateTest, HostileTextsStayInsideThePage) {
  CertificateFacts facts = Facts(PageLanguage::kEnglish);
  facts.name = std::string(3000, 'W') + " <b>bold</b> &amp;\x01\xff";
  facts.call = "UA3XYZ/" + std::string(60, 'M');
  facts.category = std::string(400, 'C');
  CertificateSettings settings;
  settings.title = std::string(500, 'T') + " " + Repeated("Ж", 500);
  // Only three signers have room; the fourth is there to show that it is left out, which the last
  // check of this test confirms.
  settings.signers = {std::string(300, 'S'), "<i>x</i>", Repeated("Я", 300), "fourth, not shown"};
  const std::string pdf = CertificatePdf(facts, settings);
  ASSERT_FALSE(pdf.empty());
  const std::string file = Saved(pdf);
  const std::string boxes = CommandOutput("pdftotext -bbox '" + file + "' -");
  std::size_t words = 0;
  // Each word of the -bbox output is one element carrying its box in points, with y growing
  // downwards from the top of the page, so yMin is a word's upper edge.
  for (std::size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                          &xMax, &yMax),
              4);
    ++words;
    // 28 points, nearly 1 cm, is the margin demanded on all four sides.
    EXPECT_GE(xMin, 28) << boxes.substr(at, 200);
    EXPECT_LE(xMax, 841.89 - 28) << boxes.substr(at, 200);
    EXPECT_GE(yMin, 28) << boxes.substr(at, 200);
    EXPECT_LE(yMax, 595.28 - 28) << boxes.substr(at, 200);
  }
  // Without this, a page that showed no text would pass the loop above untested.
  EXPECT_GT(words, 5u);
  const std::string text = CommandOutput("pdftotext -enc UTF-8 '" + file + "' -");
  EXPECT_NE(text.find("<b>bold</b>"), std::string::npos) << "markup must show as text";
  EXPECT_EQ(text.find("fourth"), std::string::npos);
}

TEST(Certificate, SameFactsSameBytesAndOnlyUsableLogos) {
  const CertificateSettings settings{"Title", {"A"}, kPng};
  // Holds only while the PDF takes nothing from the clock or from chance; its creation time has to
  // come from the facts.
  EXPECT_EQ(CertificatePdf(Facts(PageLanguage::kEnglish), settings),
            CertificatePdf(Facts(PageLanguage::kEnglish), settings));
  EXPECT_TRUE(UsableLogo(kPng));
  std::string huge = kPng;
  huge[18] = '\x7f';  // width 0x7f0008
  std::string notPng = kPng;
  notPng[1] = 'Q';
  // Covers nothing at all, another format's opening, a PNG cut after 30 bytes, two PNGs with one
  // byte altered, and a long run of bytes that is no image.
  for (const std::string& bad : {std::string(), std::string("GIF89a"), kPng.substr(0, 30), huge, notPng,
                                 std::string(3 * 1024 * 1024, 'x')}) {
    EXPECT_FALSE(UsableLogo(bad));
    // A certificate is still made, without the logo.
    EXPECT_FALSE(CertificatePdf(Facts(PageLanguage::kEnglish), {"", {}, bad}).empty());
  }
  // A PNG whose data is cut short is drawn without it, never read past its end.
  std::string cut = kPng.substr(0, 50);
  // Cut at 50 of 74 bytes, further in than the 30-byte case above. Only the certificate's
  // existence is required here, not what UsableLogo says.
  EXPECT_FALSE(CertificatePdf(Facts(PageLanguage::kEnglish), {"", {}, cut}).empty());
}

// Places come from the checked scores, per category and overall.
TEST(Certificate, FactsFromTheCheckedResults) {
  // Builds a Cabrillo log whose QSOs differ in minute and partner: q = 3 gives 0803 with UA9AAD.
  // The single letter added to the partner's call limits a log to 26 QSOs.
  const auto log = [](const std::string& call, const std::string& category, const std::string& name, int qsos) {
    std::string text = "START-OF-LOG: 3.0\nCALLSIGN: " + call + "\nCATEGORY: " + category + "\nNAME: " + name + "\n";
    for (int q = 0; q < qsos; ++q) {
      text += "QSO: 3550 CW 2026-03-07 08" + std::string(q < 10 ? "0" : "") + std::to_string(q) + " " + call +
              " 599 001 UA9AA" + std::string(1, static_cast<char>('A' + q)) + " 599 001\n";
    }
    return text + "END-OF-LOG:\n";
  };
  std::vector<CheckEntry> entries;
  entries.push_back({"a.log", ReadLog(log("UA3AAA", "CW", "Анна", 3), {})});
  entries.push_back({"b.log", ReadLog(log("UA3BBB", "CW", "Boris", 5), {})});
  entries.push_back({"c.log", ReadLog(log("UA3CCC", "SSB", "Clara", 1), {})});
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), {});
  // Standings run parallel to result.logs, not sorted by place: standings[1] is UA3BBB whatever
  // place it took. The checks below rely on this shared index.
  const std::vector<Standing> standings = StandingsOf(result);
  ASSERT_EQ(standings.size(), 3u);
  std::vector<std::string> names;
  // The first callback picks the language for a log's index, the second receives each finished
  // file with that same index. Collecting the names shows that files come in the order of the
  // logs.
  MakeCertificates(result, {}, [](std::size_t) { return PageLanguage::kRussian; },
                   [&](std::size_t at, CheckFile& file) {
                     names.push_back(file.name);
                     EXPECT_TRUE(file.bytes.starts_with("%PDF")) << file.name;
                     const CertificateFacts facts =
                         CertificateFactsOf(result, at, standings[at], PageLanguage::kRussian);
                     EXPECT_EQ(facts.call, result.logs[at].call);
                     EXPECT_EQ(facts.score, result.logs[at].checkedScore);
                   });
  EXPECT_EQ(names, (std::vector<std::string>{"UA3AAA-certificate.pdf", "UA3BBB-certificate.pdf",
                                             "UA3CCC-certificate.pdf"}));
  const Standing& boris = standings[1];
  EXPECT_EQ(result.logs[1].call, "UA3BBB");
  EXPECT_EQ(CertificateFactsOf(result, 0, standings[0], PageLanguage::kRussian).name, "Анна");
  // The partners sent no logs, so the test does not presume what their QSOs score. The order of
  // places is checked only when the five QSOs did outscore the three.
  if (result.logs[1].checkedScore > result.logs[0].checkedScore) {
    EXPECT_EQ(boris.categoryPlace, 1);
    EXPECT_EQ(standings[0].categoryPlace, 2);
  }
  // The overall count spans both categories, while UA3CCC is alone in SSB and so takes place 1 of
  // 1.
  EXPECT_EQ(boris.overallEntrants, 3);
  EXPECT_EQ(standings[2].categoryEntrants, 1);
  EXPECT_EQ(standings[2].categoryPlace, 1);

  // The facts kept with the results give the same certificate later.
  const std::string json = CertificateFactsJson(result);
  // Compares whole PDFs, so a fact that was lost in the JSON and shows on the page is noticed. The
  // direct facts are in English because CertificateFactsIn is given no language.
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    const CertificateFacts direct = CertificateFactsOf(result, at, standings[at], PageLanguage::kEnglish);
    const std::optional<CertificateFacts> kept = CertificateFactsIn(json, result.logs[at].fileBase);
    ASSERT_TRUE(kept) << result.logs[at].fileBase;
    EXPECT_EQ(CertificatePdf(*kept, {}), CertificatePdf(direct, {})) << result.logs[at].call;
  }
  // Anything else gives no facts rather than wrong ones.
  for (const std::string& other : {std::string("not json"), std::string("{}"), std::string(R"({"certificates": 5})"),
                                   std::string(R"({"certificates": [{"fileBase": "UA3AAA", "score": "high"}]})"),
                                   std::string(R"({"certificates": [7, {"fileBase": 3}]})")}) {
    // The entry with the score "high" does match the name asked for, yet one value of the wrong
    // type rejects it whole.
    EXPECT_EQ(CertificateFactsIn(other, "UA3AAA"), std::nullopt) << other;
  }
  // An unknown or empty file base finds nothing, even in valid JSON.
  EXPECT_EQ(CertificateFactsIn(json, "UA3ZZZ"), std::nullopt);
  EXPECT_EQ(CertificateFactsIn(json, ""), std::nullopt);
}

}  // namespace
}  // namespace velmora
