// An upload checked as `velmora score` checks a log: each refusal with its
// reason, the warnings with the file's own line, and the entry kept for the
// committee: a Cabrillo log as it came, an ADIF log as the plug-in's 2.0
// entry composed from the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "codec/sha256.h"
#include "contest/text_encoding.h"
#include "desk/desk_texts.h"
#include "logs/log_file.h"
#include "reports/phrase_words.h"
#include "simulation/installed_countries.h"
#include "site/robot_texts.h"
#include "site/submission.h"
#include "tests/support/english.h"
#include "tests/robot/example_log.h"

namespace velmora {
namespace {

using testing::InstalledCountries;

using testing::ExampleAdif;

// A Cabrillo 2.0 log of UA3XYZ: line 14 repeats line 13 in its round, line
// 15 has a mode the contest does not know.
std::string CabrilloLog(const std::string& header = "CALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\n") {
  return "START-OF-LOG: 2.0\r\n" + header +
         "CLUB: \r\nCONTEST: VELMORA\r\nNAME: Ivan\r\nOPERATORS: UA3XYZ\r\n"
         "ADDRESS: \r\nEMAIL: \r\nSOAPBOX: \r\nCLAIMED-SCORE: 0\r\nX-LINE: 12\r\n"
         "QSO:  3584 CW 2012-03-05 0803 UA3XYZ        599 002    UB0RNA        599 355\r\n"
         "QSO:  3584 CW 2012-03-05 0805 UA3XYZ        599 003    UB0RNA        599 355\r\n"
         "QSO: 14080 RY 2012-03-05 0810 UA3XYZ        599 004    RW4BJ         599 871\r\n"
         "QSO:  3530 CW 2012-03-05 0812 UA3XYZ        599 005    RA3LFX        599 837\r\n"
         "END-OF-LOG:\r\n";
}

ContestRules Rules() {
  ContestRules rules{InstalledCountries(), {}, 5 * 1024 * 1024, nullptr, "velmora test"};
  rules.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  rules.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  return rules;
}

std::string Joined(const std::vector<SubmissionError>& errors, PageLanguage language = PageLanguage::kEnglish) {
  std::string all;
  for (const SubmissionError& error : errors) all += RefusalText(error, language) + "\n";
  return all;
}

TEST(SubmissionTest, EachRefusalSaysWhy) {
  const std::string adif = ExampleAdif();
  struct Case {
    const char* name;
    Submission submission;
    std::size_t sizeLimit;
    bool periodIn2013;
    const char* error;
  };
  const std::string longText(kLongestField + 1, 'x');
  const Case cases[] = {
      {"nothing sent", {}, 0, false, "no log: choose the file or paste the log"},
      {"file and paste", {.file = adif, .pasted = adif, .category = "A-CW"}, 0, false, "both a file and a pasted log"},
      {"no log at all", {.file = "Dear committee, my log is attached."}, 0, false, "not a log: "},
      {"ADIF without a category", {.file = adif}, 0, false, "no category: choose the entry's category"},
      {"ADIF with an unknown category", {.file = adif, .category = "Z-CW"}, 0, false, "unknown category \"Z-CW\""},
      {"Cabrillo with another contest's category",
       {.pasted = CabrilloLog("CALLSIGN: UA3XYZ\r\nCATEGORY: SINGLE-OP ALL HIGH\r\n")}, 0, false,
       "unknown category \"SINGLE-OP ALL HIGH\""},
      {"Cabrillo without a call", {.pasted = CabrilloLog("CATEGORY: A-CW\r\n")}, 0, false,
       "no call: the log's CALLSIGN line is missing or empty"},
      {"a call that is none", {.pasted = CabrilloLog("CALLSIGN: HELLO\r\nCATEGORY: A-CW\r\n")}, 0, false,
       "the call HELLO does not look like a callsign"},
      {"no QSO in the period", {.file = adif, .category = "A-CW"}, 0, true,
       "no QSO in the contest period, 2013-03-05 08:00 to 2013-03-06 08:00 UTC: the log's QSOs run from 2012-03-05"},
      {"over the size limit", {.file = adif, .category = "A-CW"}, 1000, false, "over the limit of 1000 bytes"},
      {"a line break in the name", {.file = adif, .category = "A-CW", .name = "Ivan\r\nSOAPBOX: hi"}, 0, false,
       "the name holds a line break"},
      {"a long e-mail", {.file = adif, .category = "A-CW", .email = longText}, 0, false,
       "the e-mail is longer than 200 bytes"},
      {"a club in another code page", {.file = adif, .category = "A-CW", .club = "\xCA\xEB\xF3\xE1"}, 0, false,
       "the club is not UTF-8 text"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    ContestRules rules = Rules();
    if (one.sizeLimit != 0) rules.sizeLimit = one.sizeLimit;
    if (one.periodIn2013) {
      rules.period.start = DateTime::FromCivil(2013, 3, 5, 8, 0, 0);
      rules.period.end = DateTime::FromCivil(2013, 3, 6, 8, 0, 0);
    }
    const SubmissionCheck check = CheckSubmission(one.submission, rules);
    EXPECT_FALSE(check.Accepted());
    EXPECT_NE(Joined(check.errors).find(one.error), std::string::npos) << Joined(check.errors);
    EXPECT_TRUE(check.entry.original.empty()) << "a refused log has nothing to store";
    // The same refusal in Russian: no English word left, the reader's
    // reason why a file is no log included.
    const std::string russian = Joined(check.errors, PageLanguage::kRussian);
    for (const char* english : {"the ", "no ", "not ", "over ", "choose", "bytes", "record", "line", "log"}) {
      EXPECT_EQ(russian.find(english), std::string::npos) << russian;
    }
  }
}

TEST(SubmissionTest, ACabrilloLogIsKeptAsItCameWithItsLinesInTheWarnings) {
  // The header's category in another case still names the contest's.
  const std::string log = CabrilloLog("CALLSIGN: UA3XYZ\r\nCATEGORY: a-cw \r\n");
  const SubmissionCheck check = CheckSubmission({.pasted = log, .category = "B-SSB"}, Rules());
  ASSERT_TRUE(check.Accepted()) << Joined(check.errors);
  EXPECT_EQ(check.format, "Cabrillo");
  EXPECT_EQ(check.call, "UA3XYZ");
  EXPECT_EQ(check.category, "A-CW") << "the header's category, not the form's";
  EXPECT_EQ(check.qsos, 4u);
  EXPECT_EQ(check.entry.original, log);
  EXPECT_EQ(check.entry.cabrillo, log);
  EXPECT_EQ(check.entry.facts.sha256, Sha256Hex(log));
  EXPECT_EQ(check.entry.facts.logFormat, "Cabrillo");
  const std::pair<std::string, std::string> name{"NAME", "Ivan"};
  EXPECT_NE(std::find(check.header.begin(), check.header.end(), name), check.header.end());

  // The round repeat (line 14) and the refused RTTY QSO (line 15), each with the file's own line.
  bool repeat = false, refused = false;
  for (const CheckNote& note : check.warnings) {
    const std::string where = note.where.number == 0 ? "" : WhereWords(note.where, PageLanguage::kEnglish);
    const std::string what = NoteText(note, PageLanguage::kEnglish);
    if (where == "line 14") {
      repeat = true;
      EXPECT_EQ(note.kind, NoteKind::kRoundRepeat);
      EXPECT_EQ(what, "round repeat of UB0RNA 80 m CW (first at line 13), not counted");
      EXPECT_EQ(NoteText(note, PageLanguage::kRussian), "повтор в том же туре: UB0RNA 80 м CW (первая QSO — строка 13), не засчитана");
      EXPECT_EQ(note.line, "QSO:  3584 CW 2012-03-05 0805 UA3XYZ        599 003    UB0RNA        599 355");
    }
    if (where == "line 15") {
      refused = true;
      EXPECT_EQ(note.kind, NoteKind::kNotCounted) << "a QSO not counted is no mere warning";
      EXPECT_EQ(what, "RW4BJ: no contest mode (RY)");
      EXPECT_EQ(NoteText(note, PageLanguage::kRussian), "RW4BJ: вид излучения не из соревнования (RY)");
      EXPECT_EQ(note.line, "QSO: 14080 RY 2012-03-05 0810 UA3XYZ        599 004    RW4BJ         599 871");
    }
  }
  EXPECT_TRUE(repeat && refused);
  EXPECT_NE(check.reportText.find("line 14"), std::string::npos);
}

TEST(SubmissionTest, AnAdifLogBecomesThePluginsEntryWithTheFormsStation) {
  const std::string adif = ExampleAdif();
  const Submission submission{.file = adif, .fileName = "UA3XYZ.adi", .category = "B-CW", .name = "Иван",
                              .email = "ua3xyz@example.org", .club = "Клуб", .operators = "UA3XYZ RA3AAA"};
  const SubmissionCheck check = CheckSubmission(submission, Rules());
  ASSERT_TRUE(check.Accepted()) << Joined(check.errors);
  EXPECT_EQ(check.format, "ADIF");
  EXPECT_EQ(check.entry.original, adif);
  const std::string& entry = check.entry.cabrillo;
  EXPECT_TRUE(entry.starts_with("START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: B-CW\r\n")) << entry.substr(0, 200);
  EXPECT_NE(entry.find("CLAIMED-SCORE: " + std::to_string(check.claimedScore) + "\r\n"), std::string::npos);
  // The plug-in's entry carries its texts in Windows-1251.
  EXPECT_NE(entry.find("NAME: " + Utf8ToCp1251("Иван") + "\r\n"), std::string::npos);
  EXPECT_NE(entry.find("OPERATORS: UA3XYZ RA3AAA\r\n"), std::string::npos);
  // The page shows the header the entry got, in UTF-8.
  const std::pair<std::string, std::string> name{"NAME", "Иван"};
  EXPECT_NE(std::find(check.header.begin(), check.header.end(), name), check.header.end());
  // A record's warning shows the QSO in Cabrillo's order.
  ASSERT_FALSE(check.warnings.empty());
  EXPECT_FALSE(check.warnings.front().where.onLine);
  EXPECT_GT(check.warnings.front().where.number, 0u);
  EXPECT_NE(check.warnings.front().line.find("UA3XYZ"), std::string::npos) << check.warnings.front().line;
}

// A Cabrillo 3.0 log says its category in CATEGORY-* lines, not the
// contest's: the form's category is asked for, and it reaches the entry the
// committee checks.
TEST(SubmissionTest, TheFormsCategoryReachesTheEntryOfACabrilloLogWithoutOne) {
  const std::string log = CabrilloLog("CALLSIGN: UA3XYZ\r\nCATEGORY-OPERATOR: SINGLE-OP\r\nCATEGORY-MODE: CW\r\n");
  const SubmissionCheck without = CheckSubmission({.pasted = log}, Rules());
  ASSERT_EQ(without.errors.size(), 1u);
  EXPECT_EQ(without.errors[0].refusal, Refusal::kNoCategory);
  EXPECT_TRUE(without.errors[0].FormCanMend());
  const SubmissionCheck with = CheckSubmission({.pasted = log, .category = "b-cw"}, Rules());
  ASSERT_TRUE(with.Accepted()) << Joined(with.errors);
  EXPECT_EQ(with.entry.original, log) << "the log as it came";
  const LogFile entry = ReadLog(with.entry.cabrillo, {});
  const std::pair<std::string, std::string> category{"X-VELMORA-CATEGORY", "B-CW"};
  EXPECT_NE(std::find(entry.cabrilloTags.begin(), entry.cabrilloTags.end(), category), entry.cabrilloTags.end());
  EXPECT_EQ(with.entry.facts.category, "B-CW");
}

// Notepad's "Unicode": the same log, the same score, kept as sent and
// checked as the text it is, with a warning that says how it was read.
TEST(SubmissionTest, AUtf16LogIsReadAndScoredAsItsUtf8Copy) {
  const std::string log = CabrilloLog();
  std::string wide = "\xFF\xFE";
  for (const char c : log) wide += std::string{c, '\0'};
  const SubmissionCheck plain = CheckSubmission({.pasted = log}, Rules());
  const SubmissionCheck check = CheckSubmission({.file = wide, .fileName = "log.txt"}, Rules());
  ASSERT_TRUE(check.Accepted()) << Joined(check.errors);
  EXPECT_EQ(check.claimedScore, plain.claimedScore);
  EXPECT_EQ(check.qsos, plain.qsos);
  EXPECT_EQ(check.entry.original, wide);
  EXPECT_EQ(check.entry.cabrillo, log);
  const auto said = std::find_if(check.warnings.begin(), check.warnings.end(), [](const CheckNote& note) {
    return NoteText(note, PageLanguage::kEnglish) == "the file is UTF-16 text (Notepad's \"Unicode\"): read as such";
  });
  EXPECT_NE(said, check.warnings.end()) << "how it was read is said";
  // Its warnings show the lines as text, not as UTF-16 bytes.
  for (const CheckNote& note : check.warnings) EXPECT_EQ(note.line.find('\0'), std::string::npos);
}

// The header's claimed score beside the one the QSOs make, and a log of
// another contest, are said.
TEST(SubmissionTest, AnotherContestAndAnotherClaimedScoreAreSaid) {
  const std::string log = CabrilloLog("CALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\nCONTEST: RDXC\r\n");
  const SubmissionCheck check = CheckSubmission({.pasted = log}, Rules());
  std::vector<std::string> file;
  for (const CheckNote& note : check.warnings) {
    if (note.kind == NoteKind::kFile) file.push_back(NoteText(note, PageLanguage::kEnglish));
  }
  EXPECT_NE(std::find(file.begin(), file.end(), "the log names the contest RDXC, not VELMORA: is it the right log?"),
            file.end());
  EXPECT_NE(std::find(file.begin(), file.end(),
                      "the header claims a score of 0; the log's QSOs make " + std::to_string(check.claimedScore)),
            file.end());
}

// The robot's and the desk's own words: the Russian tables hold no English word.
TEST(RobotWordsTest, TheRussianWordsOfTheRobotAndTheDeskHoldNoEnglishWord) {
  // `languageSwitch`: the table starts with the link to the other language, in it.
  auto check = [](const auto& table, const char* name, std::size_t languageSwitch) {
    using Table = std::decay_t<decltype(table)>;
    // A table of texts and nothing else: each field a text, read in turn.
    static_assert(sizeof(Table) % sizeof(const char*) == 0);
    const auto* texts = reinterpret_cast<const char* const*>(&table);
    for (std::size_t at = languageSwitch; at < sizeof(Table) / sizeof(const char*); ++at) {
      EXPECT_EQ(testing::EnglishWordsIn(texts[at]), std::vector<std::string>{}) << name << ": " << texts[at];
    }
  };
  check(RobotTextsOf(PageLanguage::kRussian), "robot", 2);
  check(DeskTextsOf(PageLanguage::kRussian), "desk", 0);
  // And every refusal and note as the pages say them.
  for (int refusal = 0; refusal <= static_cast<int>(Refusal::kLast); ++refusal) {
    const SubmissionError error{static_cast<Refusal>(refusal), {"1000", "2000", "2012-03-05 08:00", "2012-03-06 08:00"},
                                FormField::kEmail, {PhraseId::kZipArchive}};
    const std::string russian = RefusalText(error, PageLanguage::kRussian);
    EXPECT_EQ(testing::EnglishWordsIn(russian), std::vector<std::string>{}) << russian;
  }
  for (int kind = 0; kind <= static_cast<int>(NoteKind::kFile); ++kind) {
    const CheckNote note{static_cast<NoteKind>(kind), {40, true}, "UA3XYZ", {{PhraseId::kSameQsoTwice}}, "", "80", "CW",
                         {39, true}};
    const std::string russian = NoteText(note, PageLanguage::kRussian);
    EXPECT_EQ(testing::EnglishWordsIn(russian), std::vector<std::string>{}) << russian;
  }
  // The trail and the runs as the desk stores them, said in Russian.
  for (const char* change : {"category A-CW -> A-MIX", "marked a check log", "made a full entry", "withdrawn",
                             "reinstated"}) {
    EXPECT_EQ(testing::EnglishWordsIn(ChangeWords(change, PageLanguage::kRussian)), std::vector<std::string>{})
        << change;
  }
  EXPECT_EQ(ReasonWords("late log, version 3: came by post", PageLanguage::kRussian),
            "опоздавший отчёт, версия 3: came by post");
  const std::string options = RunOptionsWords("period=2012-03-05 08:00..;window=3;penalty=3;clock=2;dg=BPSK31",
                                              PageLanguage::kRussian);
  EXPECT_EQ(options, "период с 2012-03-05 08:00 по открыт UTC, окно 3 мин, штраф 3, часы 2 мин, DG как BPSK31");
  EXPECT_EQ(RunOptionsWords("an older run's own words", PageLanguage::kRussian), "an older run's own words");
}

TEST(SubmissionTest, TheFormKeyIsWhatTheEntryHoldsNotHowTheLogCame) {
  const Submission base{.file = ExampleAdif(), .fileName = "a.adi", .category = "A-CW", .name = "Ivan"};
  const std::string key = CheckSubmission(base, Rules()).entry.formKey;
  // The same log and fields: under another file name, or pasted.
  Submission otherName = base;
  otherName.fileName = "UA3XYZ-final (2).adi";
  Submission pasted = base;
  pasted.file.clear();
  pasted.fileName.clear();
  pasted.pasted = base.file;
  for (const Submission* same : {&otherName, &pasted}) {
    EXPECT_EQ(CheckSubmission(*same, Rules()).entry.formKey, key);
  }
  Submission renamed = base;
  renamed.name = "Ivan P.";
  Submission moved = base;  // the same texts, split differently between two fields
  moved.name = "";
  moved.club = "Ivan";
  Submission otherLog = base;
  otherLog.file += "\n";
  for (const Submission* changed : {&renamed, &moved, &otherLog}) {
    EXPECT_NE(CheckSubmission(*changed, Rules()).entry.formKey, key);
  }
}

}  // namespace
}  // namespace velmora
