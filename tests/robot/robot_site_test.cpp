// The public site's answers without HTTP, over stores the test controls: a
// database that fails answers every request with a page that says nothing
// was stored (never a crash, never a half page), a held upload comes back
// with the fields the form mended, a closed robot stores nothing, and each
// refused request gets its own status.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "simulation/installed_countries.h"
#include "site/robot_site.h"
#include "tests/robot/example_log.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

using testing::ExampleAdif;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of the hidden field `name` in a page's first form that has one.
std::string HiddenValue(const std::string& page, const std::string& name) {
  const std::string marker = "name=\"" + name + "\" value=\"";
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t start = at + marker.size();
  return page.substr(start, page.find('"', start) - start);
}

// Entries kept in memory; every call throws DatabaseError while `failing`.
class MemoryEntryStore : public EntryStore {
 public:
  bool failing = false;
  std::vector<NewEntry> stored;

  int SchemaVersion() override { return kSchemaVersion; }
  StoredEntry Store(const NewEntry& entry, const std::string& receivedUtc) override {
    FailIfAsked();
    for (const NewEntry& kept : stored) {
      if (kept.facts.call == entry.facts.call && kept.formKey == entry.formKey) return kept.facts;
    }
    NewEntry kept = entry;
    kept.facts.receiptCode = "R" + std::to_string(stored.size() + 1);
    kept.facts.version = static_cast<std::int32_t>(Versions(entry.facts.call).size()) + 1;
    kept.facts.receivedUtc = receivedUtc;
    stored.push_back(kept);
    return kept.facts;
  }
  std::optional<StoredEntry> Receipt(const std::string& receiptCode) override {
    FailIfAsked();
    for (const NewEntry& kept : stored) {
      if (kept.facts.receiptCode == receiptCode) return kept.facts;
    }
    return std::nullopt;
  }
  std::vector<StoredEntry> Versions(const std::string& call) override {
    FailIfAsked();
    std::vector<StoredEntry> versions;
    for (const NewEntry& kept : stored) {
      if (kept.facts.call == call) versions.push_back(kept.facts);
    }
    return versions;
  }
  std::vector<StoredEntry> Latest() override {
    FailIfAsked();
    std::map<std::string, StoredEntry> latest;
    for (const NewEntry& kept : stored) latest[kept.facts.call] = kept.facts;
    std::vector<StoredEntry> entries;
    for (const auto& [call, entry] : latest) entries.push_back(entry);
    return entries;
  }
  std::optional<std::string> OriginalBytes(const std::string&) override { return std::nullopt; }
  std::optional<std::string> CabrilloBytes(const std::string&) override { return std::nullopt; }
  void SetStepHook(StepHook) override {}

 private:
  void FailIfAsked() const {
    if (failing) throw DatabaseError("the test's database is down");
  }
};

class MemoryHeldStore : public HeldUploadStore {
 public:
  bool failing = false;
  std::map<std::string, HeldUpload> held;

  std::string Hold(const HeldUpload& upload, const std::string&) override {
    if (failing) throw DatabaseError("the test's database is down");
    const std::string token = "token" + std::to_string(held.size() + 1);
    held[token] = upload;
    return token;
  }
  std::optional<HeldUpload> Find(const std::string& token, const std::string&) override {
    if (failing) throw DatabaseError("the test's database is down");
    const auto found = held.find(token);
    if (found == held.end()) return std::nullopt;
    return found->second;
  }
};

class RobotSiteTest : public ::testing::Test {
 protected:
  RobotSiteTest() {
    settings_.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
    settings_.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
    settings_.deadline = DateTime::FromCivil(2012, 3, 20, 12, 0, 0);
    settings_.graceMinutes = 30;
    settings_.createdBy = "velmora test";
    settings_.mailReceipts = true;
    settings_.mailQueued = [this] { ++mailsQueued_; };
    settings_.resultsPublished = [this] {
      if (store_.failing) throw DatabaseError("the test's database is down");
      return true;
    };
    now_ = DateTime::FromCivil(2012, 3, 10, 9, 0, 0);
  }

  RobotSite Site() {
    return RobotSite(settings_, store_, testing::InstalledCountries(), nullptr, [this] { return now_; }, &held_);
  }

  // The example ADIF log with the station fields an ADIF log lacks.
  static Submission Complete() {
    Submission submission;
    submission.file = ExampleAdif();
    submission.fileName = "UA3XYZ.adi";
    submission.call = "UA3XYZ";
    submission.category = "A-MIX";
    submission.email = "ua3xyz@example.org";
    return submission;
  }

  RobotSettings settings_;
  MemoryEntryStore store_;
  MemoryHeldStore held_;
  DateTime now_;
  int mailsQueued_ = 0;
};

TEST_F(RobotSiteTest, AFailingDatabaseIsAServerErrorOnEveryAnswerAndNothingIsSaidStored) {
  store_.failing = true;
  held_.failing = true;
  const RobotSite site = Site();
  struct Case {
    const char* what;
    Answer answer;
    Reply reply;
  };
  const Case cases[] = {
      {"store a log", site.Submit(Complete(), SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish),
       Reply::kPage},
      {"store a log, JSON", site.Submit(Complete(), SubmitAction::kStore, Reply::kJson, PageLanguage::kEnglish),
       Reply::kJson},
      {"a receipt", site.Receipt("ABCD-EFGH-JKMN-PQRS", Reply::kPage, PageLanguage::kEnglish), Reply::kPage},
      {"a receipt, JSON", site.Receipt("ABCD-EFGH-JKMN-PQRS", Reply::kJson, PageLanguage::kEnglish), Reply::kJson},
      {"the logs received", site.Received(PageLanguage::kEnglish), Reply::kPage},
      {"the logs received, JSON", site.ReceivedJson(), Reply::kJson},
      {"the logs received, CSV", site.ReceivedCsv(), Reply::kJson},
      {"a held upload sent", site.SubmitHeld("token1", {}, SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish),
       Reply::kPage},
      {"a held upload's notes", site.HeldNotes("token1", PageLanguage::kEnglish), Reply::kPage},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(each.answer.status, 503);
    if (each.reply == Reply::kJson) {
      EXPECT_EQ(Json::parse(each.answer.body).at("error"), "Nothing was stored. Please try again in a minute.");
    } else {
      EXPECT_TRUE(Has(each.answer.body, "Nothing was stored. Please try again in a minute.")) << each.answer.body;
      EXPECT_TRUE(Has(each.answer.body, "</html>")) << "a whole page";
    }
  }
  EXPECT_EQ(mailsQueued_, 0);

  // Pages that need no entry still answer; they only lose the results link.
  const Answer form = site.Form(PageLanguage::kRussian);
  EXPECT_EQ(form.status, 200);
  EXPECT_FALSE(site.ResultsPublished());
  // A log only checked needs no database either; it goes without "submit this".
  const Answer checked = site.Submit(Complete(), SubmitAction::kCheckOnly, Reply::kPage, PageLanguage::kEnglish);
  EXPECT_EQ(checked.status, 200);
  EXPECT_EQ(HiddenValue(checked.body, "held"), "");
}

TEST_F(RobotSiteTest, ARefusalTheFormCanMendIsHeldAndSentAgainWithTheMendedFieldsOnly) {
  const RobotSite site = Site();
  Submission lacking = Complete();
  lacking.call.clear();
  lacking.category.clear();
  lacking.club = "Club of the held log";
  const Answer refused = site.Submit(lacking, SubmitAction::kStore, Reply::kPage, PageLanguage::kRussian);
  EXPECT_EQ(refused.status, 422);
  EXPECT_TRUE(Has(refused.body, "id=\"mend\""));
  const std::string token = HiddenValue(refused.body, "held");
  ASSERT_FALSE(token.empty()) << refused.body;
  EXPECT_TRUE(store_.stored.empty());
  ASSERT_EQ(held_.held.size(), 1u);
  EXPECT_EQ(held_.held.begin()->second.language, "ru");

  Submission mended;  // what the mend form sends: the missing fields, no file
  mended.call = "UA3XYZ";
  mended.category = "A-MIX";
  const Answer stored = site.SubmitHeld(token, mended, SubmitAction::kStore, Reply::kJson, PageLanguage::kRussian);
  EXPECT_EQ(stored.status, 201) << stored.body;
  ASSERT_EQ(store_.stored.size(), 1u);
  const NewEntry& entry = store_.stored.front();
  EXPECT_EQ(entry.facts.call, "UA3XYZ");
  EXPECT_EQ(entry.facts.category, "A-MIX");
  EXPECT_EQ(entry.original, ExampleAdif()) << "the held bytes, every one";
  EXPECT_EQ(entry.facts.fileName, "UA3XYZ.adi");
  EXPECT_TRUE(Has(entry.cabrillo, "CLUB: Club of the held log")) << "a field the form left empty keeps the held one";
  EXPECT_EQ(entry.mailTo, "ua3xyz@example.org");
  EXPECT_EQ(mailsQueued_, 1);

  // The same mend sent again is the same version and no second mail.
  EXPECT_EQ(site.SubmitHeld(token, mended, SubmitAction::kStore, Reply::kJson, PageLanguage::kRussian).status, 201);
  EXPECT_EQ(store_.stored.size(), 1u);
  EXPECT_EQ(mailsQueued_, 1);

  for (const std::string& unknown : {std::string("token9"), std::string(""), token + "x"}) {
    const Answer gone = site.SubmitHeld(unknown, mended, SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish);
    EXPECT_EQ(gone.status, 404) << unknown;
    EXPECT_TRUE(Has(gone.body, "Choose the file on the form again.")) << unknown;
    EXPECT_EQ(site.HeldNotes(unknown, PageLanguage::kEnglish).status, 404) << unknown;
  }
}

TEST_F(RobotSiteTest, ACheckedLogIsHeldForSubmittingAndItsNotesAreADownload) {
  const RobotSite site = Site();
  const Answer checked = site.Submit(Complete(), SubmitAction::kCheckOnly, Reply::kPage, PageLanguage::kEnglish);
  EXPECT_EQ(checked.status, 200);
  EXPECT_TRUE(Has(checked.body, "id=\"submit-held\""));
  const std::string token = HiddenValue(checked.body, "held");
  ASSERT_FALSE(token.empty());
  EXPECT_TRUE(store_.stored.empty()) << "a check stores nothing";

  const Answer notes = site.HeldNotes(token, PageLanguage::kEnglish);
  EXPECT_EQ(notes.status, 200);
  EXPECT_EQ(notes.contentType, "text/plain; charset=utf-8");
  ASSERT_EQ(notes.headers.size(), 1u);
  EXPECT_EQ(notes.headers[0].first, "Content-Disposition");
  EXPECT_EQ(notes.headers[0].second, "attachment; filename=\"check-notes.txt\"");
  EXPECT_FALSE(Has(notes.body, "<")) << "notes are text, never a page";

  EXPECT_EQ(site.SubmitHeld(token, {}, SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish).status, 200);
  ASSERT_EQ(store_.stored.size(), 1u);
  EXPECT_EQ(store_.stored[0].facts.call, "UA3XYZ");

  // A stored log is not held again; its page has no "submit this".
  const Answer again = site.Submit(Complete(), SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish);
  EXPECT_FALSE(Has(again.body, "id=\"submit-held\""));
}

TEST_F(RobotSiteTest, AHoldThatFailsLeavesThePageWithoutItsNextStep) {
  held_.failing = true;
  const Answer checked = Site().Submit(Complete(), SubmitAction::kCheckOnly, Reply::kPage, PageLanguage::kEnglish);
  EXPECT_EQ(checked.status, 200);
  EXPECT_TRUE(Has(checked.body, "</html>"));
  EXPECT_FALSE(Has(checked.body, "id=\"submit-held\""));
}

TEST_F(RobotSiteTest, AfterTheDeadlineAndItsGraceNothingIsStoredButLogsAreStillChecked) {
  struct Case {
    DateTime now;
    bool open;
  };
  const Case cases[] = {
      {DateTime::FromCivil(2012, 3, 20, 12, 0, 0), true},
      {DateTime::FromCivil(2012, 3, 20, 12, 30, 0), true},
      {DateTime::FromCivil(2012, 3, 20, 12, 31, 0), false},
      {DateTime::FromCivil(2013, 1, 1, 0, 0, 0), false},
  };
  for (const Case& each : cases) {
    now_ = each.now;
    const RobotSite site = Site();
    SCOPED_TRACE(now_.Format("%Y-%m-%d %H:%M"));
    EXPECT_EQ(site.Open(), each.open);
    store_.stored.clear();
    const Answer json = site.Submit(Complete(), SubmitAction::kStore, Reply::kJson, PageLanguage::kEnglish);
    if (each.open) {
      EXPECT_EQ(json.status, 201);
      EXPECT_EQ(store_.stored.size(), 1u);
    } else {
      EXPECT_EQ(json.status, 403);
      EXPECT_EQ(Json::parse(json.body).at("error"), "The deadline was 2012-03-20 12:00 UTC.");
      EXPECT_TRUE(store_.stored.empty());
      const Answer page = site.Submit(Complete(), SubmitAction::kStore, Reply::kPage, PageLanguage::kRussian);
      EXPECT_TRUE(Has(page.body, "Срок истёк в 2012-03-20 12:00 UTC.")) << page.body;
      EXPECT_EQ(site.Submit(Complete(), SubmitAction::kCheckOnly, Reply::kJson, PageLanguage::kEnglish).status, 200);
      EXPECT_TRUE(store_.stored.empty());
    }
  }
}

TEST_F(RobotSiteTest, EachRefusedRequestHasItsStatusAndWords) {
  const RobotSite site = Site();
  struct Case {
    int asked;
    int status;
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {408, 408, "did not arrive in time", "не пришёл вовремя"},
      {417, 417, "expects something this server does not do", "ожидает от сервера"},
      {431, 431, "header lines are too long", "строки его заголовка"},
      {503, 503, "taking many uploads", "принимает много загрузок"},
      {400, 400, "could not be read", "не удалось прочитать"},
      {999, 400, "could not be read", "не удалось прочитать"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.asked);
    const Answer english = site.RequestRefused(each.asked, Reply::kJson, PageLanguage::kEnglish);
    EXPECT_EQ(english.status, each.status);
    EXPECT_TRUE(Has(Json::parse(english.body).at("error").get<std::string>(), each.english)) << english.body;
    const Answer russian = site.RequestRefused(each.asked, Reply::kPage, PageLanguage::kRussian);
    EXPECT_EQ(russian.status, each.status);
    EXPECT_TRUE(Has(russian.body, each.russian)) << russian.body;
    const bool retryAfter = !english.headers.empty() && english.headers[0].first == "Retry-After";
    EXPECT_EQ(retryAfter, each.status == 503) << "only a busy robot says when to come back";
  }
  const Answer wrong = site.WrongMethod("PUT", "GET, POST", Reply::kPage, PageLanguage::kEnglish);
  EXPECT_EQ(wrong.status, 405);
  EXPECT_EQ(wrong.allow, "GET, POST");
  EXPECT_TRUE(Has(wrong.body, "PUT"));
  EXPECT_EQ(site.LengthRequired(Reply::kJson, PageLanguage::kEnglish).status, 411);
  EXPECT_EQ(site.TooLarge(Reply::kPage, PageLanguage::kRussian).status, 413);
  const Answer bad = site.BadRequest("<script>x</script>", Reply::kPage, PageLanguage::kEnglish);
  EXPECT_EQ(bad.status, 400);
  EXPECT_FALSE(Has(bad.body, "<script>x")) << "a reason is shown as text";
}

}  // namespace
}  // namespace velmora
