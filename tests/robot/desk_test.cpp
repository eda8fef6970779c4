// The committee's desk: passwords kept only as slow hashes, sessions that
// expire and end, sign-ins limited per address, and over real HTTP on both
// engines: no committee page or action without a session (401) or, for an
// action, without the session's CSRF token (403), the session cookie's
// attributes, the table of entries, and a version's original bytes
// downloaded exactly as received.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <regex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "codec/sha256.h"
#include "codec/token.h"
#include "contest/text_encoding.h"
#include "desk/desk_site.h"
#include "reports/html_text.h"
#include "desk/desk_texts.h"
#include "desk/desk_pages.h"
#include "desk/password.h"
#include "http/robot_server.h"
#include "mail/receipt_mail.h"
#include "logs/log_file.h"
#include "reports/check_output.h"
#include "simulation/installed_countries.h"
#include "simulation/simulated_contest.h"
#include "site/robot_pages.h"
#include "site/robot_site.h"
#include "store/entry_export.h"
#include "store/mail_store.h"
#include "store/member_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"
#include "tests/robot/desk_server_fixture.h"
#include "tests/robot/mail_body.h"
#include "tests/robot/test_database.h"
#include "tests/support/command_output.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

using testing::ScratchFolder;
using testing::BodyOf;
using testing::TestDatabase;

// An empty `part` is found in any text, so a check with one would prove nothing; pass a text that
// is not empty.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Hashing the same password twice must give two different strings, yet the password still matches,
// since the salt travels inside the hash. The second half holds the random tokens to their form
// and to the comparison used for them.
TEST(PasswordTest, OnlyTheRightPasswordMatchesItsSaltedHash) {
  const std::string hash = HashPassword("correct horse battery");
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  EXPECT_FALSE(Has(hash, "correct horse"));
  EXPECT_NE(HashPassword("correct horse battery"), hash) << "no salt";
  EXPECT_TRUE(PasswordMatches(hash, "correct horse battery"));
  // The near misses are one letter short, one letter in another case, and empty. The last is the
  // right 21 characters followed by a zero byte and an x, 23 in all: a comparison that stopped at
  // the zero byte would accept it.
  for (const std::string& wrong : std::vector<std::string>{"correct horse batter", "Correct horse battery", "", std::string("correct horse battery\0x", 23)}) {
    EXPECT_FALSE(PasswordMatches(hash, wrong)) << wrong;
  }
  // Text that is no hash has to count as no match and must not crash or throw. The last value is
  // the nine characters of a hash's beginning with a zero byte after them, so its length has to be
  // given explicitly.
  for (const std::string& notAHash : std::vector<std::string>{"", "plain", std::string(500, '$'), std::string("$argon2id\0", 10)}) {
    EXPECT_FALSE(PasswordMatches(notAHash, "plain"));
  }
  const std::string token = RandomToken();
  // Other tests cut tokens out of cookies, pages and addresses by this fixed length of 64
  // lower-case hexadecimal digits, so a change of the form would break them too.
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(RandomToken(), token);
  EXPECT_TRUE(SameToken(token, token));
  EXPECT_FALSE(SameToken(token, RandomToken()));
  // Two empty tokens are equal as strings but must not match; otherwise a form without a token
  // could pass wherever the expected token is empty as well.
  EXPECT_FALSE(SameToken("", ""));
  EXPECT_FALSE(SameToken(token, token.substr(1)));
}

// The limiter is given the time in seconds by its caller, so the test moves through the window
// without waiting. Attempt n comes at 1000 + 60n, the third one at 1120.
TEST(AttemptLimiterTest, FiveFailuresInAQuarterHourShutTheAddressOutUntilTheFirstAgesOut) {
  AttemptLimiter limiter;
  for (int attempt = 0; attempt < AttemptLimiter::kFailures; ++attempt) {
    // Permission is asked before the failure is counted, as at a sign-in, so the last attempt
    // within the limit still gets through and only the one after it is refused.
    EXPECT_TRUE(limiter.Allowed("192.0.2.7", 1000 + attempt * 60));
    limiter.Count("192.0.2.7", 1000 + attempt * 60);
  }
  EXPECT_FALSE(limiter.Allowed("192.0.2.7", 1300));
  // The wait is measured from the oldest failure, at second 1000, and not from the latest. With a
  // window of 900 seconds, someone asking at 1300 would be told 600.
  EXPECT_EQ(limiter.WaitSeconds("192.0.2.7", 1300), 1000 + AttemptLimiter::kWindowSeconds - 1300);
  EXPECT_TRUE(limiter.Allowed("192.0.2.8", 1300)) << "another address is not shut out";
  // The boundary belongs to the allowed side: exactly one window after the first failure, that
  // failure no longer counts and one place is free again.
  EXPECT_TRUE(limiter.Allowed("192.0.2.7", 1000 + AttemptLimiter::kWindowSeconds));
  // A success forgets the failures.
  limiter.Count("198.51.100.1", 0);
  // One failure before the clearing and one less than the limit after it would add up to the
  // limit. The address is still allowed, so the first one was really forgotten.
  limiter.Clear("198.51.100.1");
  for (int attempt = 0; attempt < AttemptLimiter::kFailures - 1; ++attempt) limiter.Count("198.51.100.1", 1);
  EXPECT_TRUE(limiter.Allowed("198.51.100.1", 2));
}

// The limiter's table has a bounded number of addresses, so new ones have to push others out. The
// test fixes which may not go: an address that is shut out at the moment.
TEST(AttemptLimiterTest, AFloodOfNewAddressesNeverFreesOneThatIsShutOut) {
  AttemptLimiter limiter;
  for (int attempt = 0; attempt < AttemptLimiter::kFailures; ++attempt) limiter.Count("192.0.2.7", 100);
  // An attacker's other addresses, each failing once, fill the table more
  // than twice over.
  for (std::size_t address = 0; address < 2 * AttemptLimiter::kAddresses + 10; ++address) {
    // Each address fails once at second 200, later than the failures at 100. Dropping the oldest
    // record first would therefore remove exactly the one that has to stay.
    limiter.Count("2001:db8::" + std::to_string(address), 200);
  }
  EXPECT_FALSE(limiter.Allowed("192.0.2.7", 300)) << "the flood freed the address it was meant to free";
  EXPECT_EQ(limiter.WaitSeconds("192.0.2.7", 300), 100 + AttemptLimiter::kWindowSeconds - 300);
  // Addresses whose failures aged out go first, and the table still works.
  const std::int64_t later = 200 + AttemptLimiter::kWindowSeconds;
  // `later` is the moment the flood's failures age out. A new address must then be counted up to
  // the limit and shut out as usual, while an address from the flood starts afresh.
  for (int attempt = 0; attempt < AttemptLimiter::kFailures; ++attempt) limiter.Count("198.51.100.9", later);
  EXPECT_FALSE(limiter.Allowed("198.51.100.9", later));
  EXPECT_TRUE(limiter.Allowed("2001:db8::1", later));
}

// The database engine is the parameter, so each test of this class opens its own database and
// builds its store on that engine.
class MemberStoreTest : public ::testing::TestWithParam<DatabaseEngine> {};

// Times are handed to the store as text, so expiry is tested by naming a moment and not by
// waiting. The last check reads the table directly, because a swept row and an expired one look
// the same through the store.
TEST_P(MemberStoreTest, MembersAreNeverReplacedAndSessionsExpireAndEnd) {
  TestDatabase database(GetParam());
  // An engine that cannot be used here gives a reason, and the test is reported as skipped instead
  // of failed.
  if (database.skipReason()) GTEST_SKIP() << *database.skipReason();
  auto members = MemberStore::Open(database.address(), 2);
  // The name holds a quote and a second SQL statement. It has to be stored and found as plain
  // text: were it pasted into the SQL, the calls after it would fail or find no table.
  const std::string hostile = "ivan'); DROP TABLE members; --";
  EXPECT_TRUE(members->AddMember("ivan", "hash-1", "2026-03-01 10:00:00"));
  // The second adding of "ivan" reports false and leaves "hash-1" in place, so adding a member can
  // never serve to change someone's password.
  EXPECT_FALSE(members->AddMember("ivan", "hash-2", "2026-03-01 10:01:00"));
  EXPECT_TRUE(members->AddMember(hostile, "hash-3", "2026-03-01 10:02:00"));
  EXPECT_EQ(members->PasswordHashOf("ivan"), "hash-1");
  EXPECT_EQ(members->PasswordHashOf(hostile), "hash-3");
  EXPECT_EQ(members->PasswordHashOf("nobody"), std::nullopt);

  members->StartSession("token-a", {"ivan", "csrf-a"}, "2026-03-01 10:00:00", "2026-03-01 22:00:00");
  members->StartSession("token-b", {"ivan", "csrf-b"}, "2026-03-01 10:00:00", "2026-03-01 11:00:00");
  // The session is good until one second before its end, 21:59:59, and is gone at 22:00:00 itself:
  // the end is not part of the session's time.
  const std::optional<DeskSession> live = members->SessionOf("token-a", "2026-03-01 21:59:59");
  ASSERT_TRUE(live);
  EXPECT_EQ(live->member, "ivan");
  EXPECT_EQ(live->csrfToken, "csrf-a");
  EXPECT_EQ(members->SessionOf("token-a", "2026-03-01 22:00:00"), std::nullopt) << "expired";
  // The form token appears in the pages' HTML, so it must not open a session when it is sent in
  // the cookie's place.
  EXPECT_EQ(members->SessionOf("csrf-a", "2026-03-01 12:00:00"), std::nullopt);
  members->EndSession("token-a");
  EXPECT_EQ(members->SessionOf("token-a", "2026-03-01 12:00:00"), std::nullopt) << "ended";
  // Starting a session sweeps the expired ones out of the table.
  members->StartSession("token-c", {"ivan", "csrf-c"}, "2026-03-02 10:00:00", "2026-03-02 22:00:00");
  // Of the three sessions, token-a was ended and token-b ran out at 11:00 the day before. Only
  // token-c may be left, so a table full of dead sessions cannot build up between sign-ins.
  EXPECT_EQ(database.Execute("SELECT COUNT(*) FROM desk_sessions"), "1");
}

// Without this registration the parameterised tests above would not run; with it each runs once
// per engine, and the engine's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(BothEngines, MemberStoreTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

// The desk's pages alone, from the facts the stores give them.
StoredEntry Version(const std::string& call, int version, const std::string& category, const std::string& email) {
  StoredEntry entry;
  entry.receiptCode = "CODE-" + call + "-" + std::to_string(version);
  entry.call = call;
  entry.version = version;
  entry.category = category;
  entry.email = email;
  // The version number is the last digit of the minute, so version 2 came at 09:02:00. This gives
  // a valid time for versions 0 to 9 only.
  entry.receivedUtc = "2012-03-10 09:0" + std::to_string(version) + ":00";
  return entry;
}

// The search goes on one character after each hit, so overlapping hits count separately: "aa" is
// found twice in "aaa". The tags and links looked for here cannot overlap themselves.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The pages are plain functions of their arguments, so no server or database is needed. Each
// filter is tried in both languages, and the rows are recognised by their links, which do not
// depend on the language.
TEST(DeskPagesTest, TheEntriesFilterMatchesCallsAndTheCommitteesCategoryInAnyCase) {
  const DeskSession session{"ivan", "csrf"};
  const std::vector<StoredEntry> latest = {Version("UA3XYZ", 2, "A-MIX", ""), Version("RW4BJ", 1, "A-CW", ""),
                                           Version("R0AA<b>", 1, "A-SSB", "")};
  // The committee moved RW4BJ: the table and the filter know it by the new category.
  const std::map<std::string, Ruling> rulings = {{"RW4BJ", Ruling{"A-MIX", false, false}},
                                                 {"UA3XYZ", Ruling{"", false, true}}};
  // `shown` holds each call as it stands in the HTML, already escaped, because it is compared with
  // the page's source.
  struct Case {
    const char* filter;
    std::vector<std::string> shown;
  };
  // "a-mix" finds UA3XYZ by its own category and RW4BJ by the one the committee gave it, while
  // "A-CW", the category RW4BJ sent, finds nothing. The two filters with markup test that matching
  // uses the raw text and showing uses the escaped one.
  const Case cases[] = {
      {"", {"UA3XYZ", "RW4BJ", "R0AA&lt;b&gt;"}},
      {"ua3", {"UA3XYZ"}},
      {"a-mix", {"UA3XYZ", "RW4BJ"}},
      {"A-CW", {}},
      {"<b>", {"R0AA&lt;b&gt;"}},
      {"\"><script>", {}},
  };
  for (const PageLanguage language : {PageLanguage::kEnglish, PageLanguage::kRussian}) {
    const DeskTexts& words = DeskTextsOf(language);
    for (const Case& each : cases) {
      SCOPED_TRACE(std::string(each.filter) + " " + TextsOf(language).languageCode);
      const std::string page = EntriesPage(latest, rulings, each.filter, session, language);
      // Counting the entry links catches a row too many, which the search for the expected calls
      // alone would miss.
      EXPECT_EQ(Count(page, "href=\"/desk/entry/"), static_cast<int>(each.shown.size()));
      for (const std::string& call : each.shown) EXPECT_TRUE(Has(page, ">" + call + "</a>")) << call;
      EXPECT_TRUE(Has(page, EscapeHtml(FillIn(words.entriesIntro, {std::to_string(each.shown.size())}))));
      // The link to the full table must be there exactly when a filter is set; both sides are
      // compared as booleans, so a link on the unfiltered page fails as well.
      EXPECT_EQ(Has(page, EscapeHtml(words.showAll)), std::string(each.filter) != "") << "a way back to every entry";
      EXPECT_FALSE(Has(page, "\"><script>")) << "the filter is shown as text";
      EXPECT_FALSE(Has(page, "R0AA<b>"));
    }
    // RW4BJ is the only entry sent as A-CW and it was ruled A-MIX, so a cell with A-CW could come
    // only from the entrant's own category.
    const std::string all = EntriesPage(latest, rulings, "", session, language);
    EXPECT_FALSE(Has(all, "<td>A-CW</td>")) << "the entrant's own category where the committee ruled another";
    EXPECT_TRUE(Has(all, ">" + EscapeHtml(words.withdrawn) + "</td>"));
  }
}

// The same five versions serve both halves: which rows are marked for a changed address, and which
// sentence appears when the page is opened after a change.
TEST(DeskPagesTest, AVersionFromAnotherAddressIsMarkedAndEachChangeIsConfirmed) {
  const DeskSession session{"ivan", "csrf"};
  // The same address in another case is the same; a version after one
  // without an address is not marked; the first never is.
  const std::vector<StoredEntry> versions = {Version("UA3XYZ", 1, "A-MIX", ""),
                                             Version("UA3XYZ", 2, "A-MIX", "Ivan@Example.org"),
                                             Version("UA3XYZ", 3, "A-MIX", "ivan@example.ORG"),
                                             Version("UA3XYZ", 4, "A-MIX", "other@example.org"),
                                             Version("UA3XYZ", 5, "A-MIX", "")};
  for (const PageLanguage language : {PageLanguage::kEnglish, PageLanguage::kRussian}) {
    const DeskTexts& words = DeskTextsOf(language);
    const std::string page = EntryPage(versions, Ruling{}, {}, SubmissionCheck{}, session, language);
    // Version 2 follows one without an address and version 3 differs from it only in letter case,
    // so neither is marked. Version 4 has another address and version 5 has none after one that
    // had, which makes two.
    EXPECT_EQ(Count(page, "<tr class=\"address-changed\">"), 2) << "versions 4 and 5";
    EXPECT_EQ(Count(page, words.addressChanged), 2);
    // Each pair is the value that stands in the `done` part of the address after a change, and the
    // sentence it must bring up. The category's sentence is filled with the category now in force,
    // hence the ruling A-CW passed below.
    const std::pair<const char*, std::string> confirmations[] = {
        {"category", FillIn(words.doneCategory, {"A-CW"})}, {"check-log", words.doneCheckLog},
        {"full-entry", words.doneFullEntry},                {"withdraw", words.doneWithdraw},
        {"reinstate", words.doneReinstate},                 {"late", words.doneLate}};
    for (const auto& [done, text] : confirmations) {
      const std::string confirmed =
          EntryPage(versions, Ruling{"A-CW", false, false}, {}, SubmissionCheck{}, session, language, done);
      EXPECT_TRUE(Has(confirmed, EscapeHtml(text))) << done;
      // `page` was made without a `done` value, so none of the sentences may stand on it; a text
      // shown permanently would otherwise pass as a confirmation.
      EXPECT_FALSE(Has(page, EscapeHtml(text))) << "confirmed only on return from " << done;
    }
  }
}

// Both pages are made from lists given here, so their empty states, their wording of events and
// their escaping are seen without sending a mail or signing in.
TEST(DeskPagesTest, TheMailAndMembersPagesSayWhatIsAndIsNot) {
  const DeskSession session{"ivan", "csrf"};
  for (const PageLanguage language : {PageLanguage::kEnglish, PageLanguage::kRussian}) {
    const DeskTexts& words = DeskTextsOf(language);
    // Two separate facts are shown together: mail is switched off, and there is no mail to list.
    // With mail switched on only the first notice has to go.
    const std::string off = MailPage({}, false, session, language);
    EXPECT_TRUE(Has(off, EscapeHtml(words.mailOff)));
    EXPECT_TRUE(Has(off, EscapeHtml(words.noMail)));
    EXPECT_FALSE(Has(MailPage({}, true, session, language), EscapeHtml(words.mailOff)));

    // There is one event of each kind, so each wording checked below can come only from its own
    // row. The refused sign-in carries a name with markup, since a visitor may type anything
    // there.
    const std::vector<MemberEvent> events = {{"2012-03-10 09:00:00", "ivan", "signed in", "192.0.2.1"},
                                             {"2012-03-10 09:01:00", "<petr>", "sign-in refused", "192.0.2.2"},
                                             {"2012-03-10 09:02:00", "ivan", "signed out", ""},
                                             {"2012-03-10 09:03:00", "ivan", "password set", ""},
                                             {"2012-03-10 09:04:00", "ivan", "removed", ""},
                                             {"2012-03-10 09:05:00", "ivan", "added", ""}};
    const std::string members = MembersPage({"ivan", "пётр"}, events, session, language);
    for (const char* shown : {words.eventSignedIn, words.eventRefused, words.eventSignedOut, words.eventPasswordSet,
                              words.eventRemoved, words.eventAdded}) {
      EXPECT_TRUE(Has(members, EscapeHtml(shown))) << shown;
    }
    EXPECT_TRUE(Has(members, "&lt;petr&gt;")) << "a name typed at the sign-in is shown as text";
    EXPECT_TRUE(Has(members, "пётр"));
  }
  // An event without a translation is shown in its stored words, so a kind added to the store
  // later stays readable before the desk has a text for it.
  EXPECT_EQ(EventWords("something new", PageLanguage::kRussian), "something new") << "never a blank cell";
}

// Parameterised by engine like the member tests, because a run's files and the publication have to
// behave alike on both databases.
class RunStoreTest : public ::testing::TestWithParam<DatabaseEngine> {};

// The test goes through a run's life in order: saved, listed, read, published, replaced. Later
// steps rest on earlier ones, so the two runs and their count of 2 must stay as they are until the
// end.
TEST_P(RunStoreTest, RunsKeepEveryByteOfTheirFilesAndOnlyAKnownRunIsPublished) {
  TestDatabase database(GetParam());
  if (database.skipReason()) GTEST_SKIP() << *database.skipReason();
  auto runs = RunStore::Open(database.address(), 2);
  EXPECT_TRUE(runs->Runs().empty());
  EXPECT_EQ(runs->Published(), std::nullopt);

  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const CheckRun first{"run-1", "2012-03-21 10:00:00", "2012-03-21 10:01:00", "ivan", "window 3 min", 60, false};
  const CheckRun second{"run-2", "2012-03-22 10:00:00", "2012-03-22 10:02:00", "пётр", "window 5 min", 61, false};
  // The files cover what could be lost on the way: text with CR LF, all 256 byte values, and a
  // file with nothing in it.
  runs->Save(first, {{"results.csv", "call,score\r\n"}, {"UA3XYZ.ubn", everyByte}, {"empty.txt", ""}});
  runs->Save(second, {{"index.html", "<html>ещё</html>"}});

  const std::vector<CheckRun> listed = runs->Runs();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].runId, "run-2") << "the newest first";
  EXPECT_EQ(listed[0].member, "пётр");
  EXPECT_EQ(listed[1].options, "window 3 min");
  EXPECT_EQ(listed[1].logs, 60);
  EXPECT_EQ(runs->File("run-1", "UA3XYZ.ubn"), everyByte);
  // An empty file comes back as an empty string and a missing one as no value. Callers rely on the
  // difference, since only the second means "not found".
  EXPECT_EQ(runs->File("run-1", "empty.txt"), "");
  EXPECT_EQ(runs->File("run-2", "index.html"), "<html>ещё</html>");
  EXPECT_EQ(runs->File("run-2", "results.csv"), std::nullopt) << "another run's file";
  // The name is matched as it was saved and is not followed like a path, so it cannot reach from
  // one run into another.
  EXPECT_EQ(runs->File("run-1", "../run-2/index.html"), std::nullopt);

  // Publishing: an unknown run changes nothing; a later publish replaces
  // the run and how it is out.
  auto publication = [](const char* run, PublicationKind kind, const char* until, bool reportsPublic) {
    // Six fields make a publication; the time and the member are the same for each one here, so
    // the tests below vary just the run, the kind, the appeals deadline and whether reports are
    // public.
    return Publication{run, kind, until, reportsPublic, "2012-03-22 11:00:00", "ivan"};
  };
  EXPECT_FALSE(runs->Publish(publication("run-9", PublicationKind::kFinal, "", false)));
  EXPECT_EQ(runs->Published(), std::nullopt);
  EXPECT_TRUE(runs->Publish(publication("run-1", PublicationKind::kPreliminary, "2012-04-05 12:00:00", false)));
  std::optional<Publication> out = runs->Published();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->runId, "run-1");
  EXPECT_EQ(out->kind, PublicationKind::kPreliminary);
  EXPECT_EQ(out->appealsUntilUtc, "2012-04-05 12:00:00");
  EXPECT_FALSE(out->reportsPublic);
  EXPECT_EQ(out->member, "ivan");
  // This refused publish differs from the current one in kind and in public reports too. The run
  // named afterwards is still run-1, so the check for a known run comes before anything is
  // replaced.
  EXPECT_FALSE(runs->Publish(publication("run-9", PublicationKind::kFinal, "", true)));
  EXPECT_EQ(runs->Published()->runId, "run-1");
  EXPECT_TRUE(runs->Publish(publication("run-2", PublicationKind::kFinal, "2012-04-05 12:00:00", true)));
  out = runs->Published();
  EXPECT_EQ(out->runId, "run-2");
  EXPECT_EQ(out->kind, PublicationKind::kFinal);
  // The deadline was handed in with the final publication, yet it comes back empty: the store
  // drops it, whatever the caller gave.
  EXPECT_EQ(out->appealsUntilUtc, "") << "final results take no appeals";
  EXPECT_TRUE(out->reportsPublic);
  // The flag in the list is derived from the current publication, so run-1 loses it when run-2 is
  // published. It was false in both runs as they were saved.
  for (const CheckRun& run : runs->Runs()) EXPECT_EQ(run.published, run.runId == "run-2") << run.runId;
  // Results published by an older robot, before kinds: final, with every page public, as they were.
  database.Execute("DELETE FROM publication");
  // The row is written without a kind or a word on reports, so what is read back comes from the
  // defaults for those columns. They must keep meaning final and public.
  database.Execute("INSERT INTO publication (slot, run_id, published_utc, member)"
                   " VALUES (1, 'run-1', '2012-03-22 11:00:00', 'ivan')");
  out = runs->Published();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->kind, PublicationKind::kFinal);
  EXPECT_TRUE(out->reportsPublic);

  // A run is saved whole or not at all: a second file of the same name
  // fails the transaction and leaves no run behind.
  const CheckRun broken{"run-3", "2012-03-23 10:00:00", "2012-03-23 10:01:00", "ivan", "", 1, false};
  // Two files named a.txt collide after the run itself and its first file were written, so the
  // check of the list below can pass only if those were taken back too.
  EXPECT_THROW(runs->Save(broken, {{"a.txt", "one"}, {"a.txt", "two"}}), DatabaseError);
  EXPECT_EQ(runs->Runs().size(), 2u);
  EXPECT_EQ(runs->File("run-3", "a.txt"), std::nullopt);
  EXPECT_THROW(runs->Save(first, {}), DatabaseError) << "a run's id is never reused";

  // A file damaged behind the store's back is an error, never other bytes.
  database.Execute("UPDATE check_run_files SET bytes_base64 = '***' WHERE name = 'results.csv'");
  // The stored text is not valid base64. The read has to throw, because returning nothing would
  // look like a missing file and returning the decodable part would look like a real one.
  EXPECT_THROW(runs->File("run-1", "results.csv"), DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, RunStoreTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

// Every committee address, tried by a visitor: without a session, with a
// made-up or stale one, and (for actions) with a session but without its
// CSRF token. Nothing answers with committee data and nothing changes.
TEST_P(DeskServerTest, NoCommitteePageOrActionWithoutASessionAndItsToken) {
  // `Session` signs in over HTTP and takes the form token from the page, so the tokens used below
  // are the ones a browser would have.
  const auto [token, csrf] = Session();
  ASSERT_EQ(token.size(), 64u);
  ASSERT_EQ(csrf.size(), 64u);
  const std::string code = stored_.receiptCode;
  const std::vector<std::string> pages = {"/desk", "/desk?q=RA1", "/desk/entry/RA1AA", "/desk/original/" + code,
                                          "/desk/cabrillo/" + code, "/desk/runs",  "/desk/mail", "/desk/members"};
  // It has the length and the alphabet of a real token but was never given out, so it is refused
  // by the lookup and not merely by its form.
  const std::string made = std::string(64, 'a');
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    for (const httplib::Headers& visitor :
         {httplib::Headers{}, WithCookie(made), WithCookie(csrf), WithCookie(token + "0"), WithCookie("")}) {
      // The five visitors have no cookie, an invented token, the form token in the session's
      // place, the real token with one character added, and an empty one. The longer one would
      // pass if only the first 64 characters were compared.
      const httplib::Result answer = client_->Get(page, visitor);
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, 401);
      EXPECT_FALSE(Has(answer->body, "RA1AA")) << "committee data shown to a visitor";
      EXPECT_TRUE(Has(answer->body, "action=\"/desk/sign-in\"")) << "a 401 page offers the sign-in";
    }
    // The same address opens with the right token, so the 401 answers above were about the session
    // and not about a wrong address.
    EXPECT_EQ(client_->Get(page, WithCookie(token))->status, 200) << "the member's own session opens it";
  }
  // The one action so far: signing out. Without the session's token it is
  // refused and the session lives on.
  for (const httplib::Params& form : {httplib::Params{}, httplib::Params{{"csrf", made}},
                                      httplib::Params{{"csrf", token}}, httplib::Params{{"csrf", csrf + "0"}}}) {
    // The forms carry no token, an invented one, the session token in the form token's place, and
    // the right one with a character added. The cookie is good each time, so 403 is about the form
    // alone.
    const httplib::Result refused = client_->Post("/desk/sign-out", WithCookie(token), form);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
  }
  EXPECT_EQ(client_->Post("/desk/sign-out", httplib::Params{{"csrf", csrf}})->status, 401) << "a token without a session";
  // A change: without a session, or without its token, nothing is recorded.
  const httplib::Params change = {{"action", "withdraw"}, {"reason", "forged"}};
  // The order of the checks shows in the status: without a valid session it is 401 even with the
  // right form token, and only with a session does a wrong or empty token give 403.
  for (const auto& [headers, token_field, status] :
       std::vector<std::tuple<httplib::Headers, std::string, int>>{{{}, csrf, 401}, {WithCookie(made), csrf, 401},
                                                                   {WithCookie(token), "", 403},
                                                                   {WithCookie(token), made, 403}}) {
    httplib::Params form = change;
    form.emplace("csrf", token_field);
    EXPECT_EQ(client_->Post("/desk/entry/RA1AA/change", headers, form)->status, status);
  }
  // The status alone would not show a change made before the refusal, so the trail is read from
  // the store itself.
  EXPECT_TRUE(rulings_->Trail("RA1AA").empty());
  // Starting a check: the same.
  EXPECT_EQ(client_->Post("/desk/check", httplib::Params{{"csrf", csrf}})->status, 401);
  EXPECT_EQ(client_->Post("/desk/check", WithCookie(token), httplib::Params{{"csrf", made}})->status, 403);
  EXPECT_FALSE(checker_->Progress().running);
  EXPECT_TRUE(runs_->Runs().empty());
  // Sending a receipt again: the same.
  mails_->MarkFailed(code, "SMTP: refused");
  // The mail is set to failed first because a failed one can be sent again; had a refused request
  // got through, its state would no longer be "failed".
  const std::string again = "/desk/mail/" + code + "/send-again";
  EXPECT_EQ(client_->Post(again, httplib::Params{{"csrf", csrf}})->status, 401);
  EXPECT_EQ(client_->Post(again, WithCookie(token), httplib::Params{{"csrf", made}})->status, 403);
  EXPECT_EQ(mails_->All().at(0).state, "failed");
  EXPECT_FALSE(rulings_->RulingOf("RA1AA").withdrawn);
  EXPECT_EQ(client_->Get("/desk", WithCookie(token))->status, 200) << "a refused sign-out ended the session";

  const httplib::Result out = client_->Post("/desk/sign-out", WithCookie(token), httplib::Params{{"csrf", csrf}});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 303);
  // Max-Age=0 makes the browser drop the cookie at once. The loop after it sends the old token all
  // the same, which proves that the session ended on the server too.
  EXPECT_TRUE(Has(out->get_header_value("Set-Cookie"), "Max-Age=0"));
  for (const std::string& page : pages) EXPECT_EQ(client_->Get(page, WithCookie(token))->status, 401) << page;

  // A session also ends with its time.
  const auto [later, laterCsrf] = Session();
  // The clock counts in days, so hours are divided by 24. The extra 0.01 hour is 36 seconds,
  // enough to be clearly past the end of the session.
  now_ = now_.load() + (kSessionHours + 0.01) / 24.0;
  EXPECT_EQ(client_->Get("/desk", WithCookie(later))->status, 401);
}

// Three sign-ins with the right password are compared: directly, directly with a header that
// claims HTTPS, and through a proxy the server was told to trust. Only the last may mark the
// cookie Secure.
TEST_P(DeskServerTest, TheSessionCookieIsHttpOnlyStrictAndSecureBehindTls) {
  const httplib::Result wrong = SignIn("not the secret");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 401);
  EXPECT_FALSE(wrong->has_header("Set-Cookie"));
  EXPECT_TRUE(Has(wrong->body, "Wrong name or password."));
  const httplib::Result nobody = client_->Post("/desk/sign-in", httplib::Params{{"name", "nobody"}, {"password", "x"}});
  EXPECT_EQ(nobody->status, 401);
  // The two bodies have to be identical, byte for byte, or the page would tell a visitor which
  // names are members.
  EXPECT_EQ(nobody->body, wrong->body) << "an unknown name must not be told apart";

  const httplib::Result plain = SignIn("the committee's secret");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 303);
  EXPECT_EQ(plain->get_header_value("Location"), "/desk?lang=en");
  const std::string cookie = plain->get_header_value("Set-Cookie");
  // 43200 seconds are 12 hours. The path keeps the cookie off the public pages, HttpOnly hides it
  // from scripts, and SameSite=Strict keeps it out of requests that start on another site.
  for (const char* attribute : {"velmora_desk=", "; Path=/desk", "; HttpOnly", "; SameSite=Strict", "; Max-Age=43200"}) {
    EXPECT_TRUE(Has(cookie, attribute)) << cookie;
  }
  EXPECT_FALSE(Has(cookie, "Secure"));
  // Any local process may send the header: without a trusted proxy it is not believed.
  const httplib::Result claimed = SignIn("the committee's secret", {{"X-Forwarded-Proto", "https"}});
  EXPECT_FALSE(Has(claimed->get_header_value("Set-Cookie"), "Secure")) << claimed->get_header_value("Set-Cookie");
  // Through the reverse proxy the committee names, which says it served HTTPS.
  StartBehindTrustedProxy();
  // Nothing but the server's list of trusted proxies has changed since the attempt above: the
  // header and the password are the same.
  const httplib::Result tls = SignIn("the committee's secret", {{"X-Forwarded-Proto", "https"}});
  EXPECT_TRUE(Has(tls->get_header_value("Set-Cookie"), "; Secure")) << tls->get_header_value("Set-Cookie");
}

// Each guess claims a different address in X-Forwarded-For. Were the header believed, no address
// would reach the limit; since all the guesses count for the real connection, the next attempt is
// shut out even with the right password.
TEST_P(DeskServerTest, ForwardedAddressesDoNotRotatePastTheLimitUnlessFromATrustedProxy) {
  for (int attempt = 0; attempt < AttemptLimiter::kFailures; ++attempt) {
    const httplib::Headers rotated = {{"X-Forwarded-For", "192.0.2." + std::to_string(attempt)}};
    EXPECT_EQ(SignIn("guess " + std::to_string(attempt), rotated)->status, 401);
  }
  const httplib::Result shut = SignIn("the committee's secret", {{"X-Forwarded-For", "198.51.100.1"}});
  ASSERT_TRUE(shut);
  EXPECT_EQ(shut->status, 429) << "the connection's own address is the one counted";
}

TEST_P(DeskServerTest, SignInsAreLimitedPerAddress) {
  StartBehindTrustedProxy();
  const httplib::Headers from = {{"X-Forwarded-For", "203.0.113.9, 192.0.2.50"}};
  for (int attempt = 0; attempt < AttemptLimiter::kFailures; ++attempt) {
    EXPECT_EQ(SignIn("guess " + std::to_string(attempt), from)->status, 401);
  }
  const httplib::Result shut = SignIn("the committee's secret", from);
  ASSERT_TRUE(shut);
  EXPECT_EQ(shut->status, 429) << "even the right password waits";
  EXPECT_FALSE(shut->has_header("Set-Cookie"));
  EXPECT_TRUE(Has(shut->body, "Too many failed sign-ins"));
  // The fixture's clock stands still unless a test moves it, so all the failures happened in the
  // same second and the wait is one whole window.
  EXPECT_EQ(std::stoi(shut->get_header_value("Retry-After")), AttemptLimiter::kWindowSeconds);
  // Each refused sign-in is in the trail, with the address the proxy gave.
  std::size_t refused = 0;
  for (const MemberEvent& event : members_->Events(50)) {
    if (event.event == "sign-in refused" && event.address == "192.0.2.50") ++refused;
  }
  // The number equals the limit and not one more: the attempt answered with 429 leaves no "sign-in
  // refused" event.
  EXPECT_EQ(refused, static_cast<std::size_t>(AttemptLimiter::kFailures));
  // The proxy's last address is the client: another one may still sign in.
  EXPECT_EQ(SignIn("the committee's secret", {{"X-Forwarded-For", "203.0.113.9, 192.0.2.51"}})->status, 303);
  // A day has 86400 seconds, and the clock counts in days. One second past the window is enough
  // for the failures to age out.
  now_ = now_.load() + (AttemptLimiter::kWindowSeconds + 1) / 86400.0;
  EXPECT_EQ(SignIn("the committee's secret", from)->status, 303);
}

// The fixture's entry has every byte value in its file and a path with a quote as its file name,
// so a single entry tests both the exact download and the name it is offered under.
TEST_P(DeskServerTest, TheTableTheEntryAndTheOriginalBytesExactlyAsReceived) {
  const auto [token, csrf] = Session();
  const httplib::Result table = client_->Get("/desk?lang=ru", WithCookie(token));
  ASSERT_TRUE(table);
  EXPECT_TRUE(Has(table->body, "VELMORA: отчёты участников"));
  EXPECT_TRUE(Has(table->body, "<a href=\"/desk/entry/RA1AA?lang=ru\">RA1AA</a>"));
  EXPECT_TRUE(Has(table->body, "class=\"sortable stack\" id=\"entries\""));
  // The filter is typed in lower case and still finds the call. The two requests together show
  // that the address's `q` reaches the table and is not ignored.
  EXPECT_TRUE(Has(client_->Get("/desk?q=ra1", WithCookie(token))->body, ">RA1AA</a>")) << "filtered in";
  EXPECT_FALSE(Has(client_->Get("/desk?q=UA9", WithCookie(token))->body, ">RA1AA</a>")) << "filtered out";

  const httplib::Result entry = client_->Get("/desk/entry/RA1AA", WithCookie(token));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->status, 200);
  EXPECT_TRUE(Has(entry->body, "/desk/original/" + stored_.receiptCode));
  EXPECT_TRUE(Has(entry->body, stored_.sha256));
  EXPECT_EQ(client_->Get("/desk/entry/UA9ZZZ", WithCookie(token))->status, 404);

  const httplib::Result original = client_->Get("/desk/original/" + stored_.receiptCode, WithCookie(token));
  ASSERT_TRUE(original);
  EXPECT_EQ(original->status, 200);
  EXPECT_EQ(original->body, AwkwardLog());
  EXPECT_EQ(original->get_header_value("Content-Type"), "text/plain");
  // The uploaded name was a path ending in .adi. The offered one is built from the call, the
  // version number and the format's extension instead, so nothing of the upload's name can get
  // into the header.
  EXPECT_EQ(original->get_header_value("Content-Disposition"), "attachment; filename=\"RA1AA-v1.adi\"");
  EXPECT_EQ(original->get_header_value("X-Content-Type-Options"), "nosniff");
  const httplib::Result cabrillo = client_->Get("/desk/cabrillo/" + stored_.receiptCode, WithCookie(token));
  EXPECT_TRUE(cabrillo->body.starts_with("START-OF-LOG: 2.0"));
  EXPECT_EQ(client_->Get("/desk/original/NOPE-NOPE-NOPE-NOPE", WithCookie(token))->status, 404);
  // Decoded, the code is a quote followed by an SQL condition. It has to be looked up as text and
  // find nothing.
  EXPECT_EQ(client_->Get("/desk/original/%27%20OR%201=1", WithCookie(token))->status, 404);

  // Whatever the uploader named the file, it downloads under the call, the
  // version and the extension of the format that was read.
  const std::pair<const char*, const char*> names[] = {
      {"UA3XYZ.hta", "Cabrillo"}, {"index.html", "ADIF"}, {"a.svg", "ADX"}, {"setup.exe", "Cabrillo"},
      {"x.js", "ADIF"},           {"", "Cabrillo"},        {"no-extension", "ADX"}};
  const std::map<std::string, std::string> extension = {{"Cabrillo", ".log"}, {"ADIF", ".adi"}, {"ADX", ".adx"}};
  // The fixture has already stored version 1, and the counter goes up after each store, so the
  // first file below is expected as RA1AA-v2.log.
  int version = 1;
  for (const auto& [fileName, format] : names) {
    NewEntry hostile;
    hostile.facts.call = "RA1AA";
    hostile.facts.category = "A-CW";
    hostile.facts.fileName = fileName;
    hostile.facts.logFormat = format;
    hostile.original = hostile.cabrillo = "START-OF-LOG: 3.0\r\nEND-OF-LOG:\r\n";
    // A different form key for each file lets every one of them become a version of its own, which
    // the expected version numbers depend on.
    hostile.formKey = std::string("hostile ") + fileName;
    const StoredEntry kept = store_->Store(hostile, "2012-03-10 08:30:00");
    ++version;
    const httplib::Result file = client_->Get("/desk/original/" + kept.receiptCode, WithCookie(token));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->get_header_value("Content-Disposition"),
              "attachment; filename=\"RA1AA-v" + std::to_string(version) + extension.at(format) + "\"")
        << fileName;
    // Even a page or a script is sent as plain text, so a browser has no reason to run what an
    // entrant uploaded.
    EXPECT_EQ(file->get_header_value("Content-Type"), "text/plain");
  }
}

// Accepted and refused changes are mixed in one test, and the trail is read at the end, so its
// length shows that the refused ones left nothing behind.
TEST_P(DeskServerTest, ChangesNeedAReasonLeaveTheVersionsAndGoIntoTheTrail) {
  const auto [token, csrf] = Session();
  // The lambda gets copies of both tokens under their own names, because `token` and `csrf` are
  // structured bindings. Category is needed for one action only and is empty for the others.
  auto send = [&, csrf = csrf, token = token](const std::string& action, const std::string& reason,
                                               const std::string& category = "") {
    return client_->Post("/desk/entry/RA1AA/change", WithCookie(token),
                         httplib::Params{{"csrf", csrf}, {"action", action}, {"reason", reason}, {"category", category}});
  };
  // The category is typed in lower case and recorded as A-MIX. The reason carries markup, which
  // the trail must keep as written and the page must show as text.
  const httplib::Result moved = send("category", "mixed modes in the log: <script>alert(1)</script>", "a-mix");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status, 303);
  EXPECT_EQ(moved->get_header_value("Location"), "/desk/entry/RA1AA?lang=en&done=category");
  // The page it returns to confirms the change.
  const std::string confirmed = client_->Get("/desk/entry/RA1AA?lang=ru&done=category", WithCookie(token))->body;
  EXPECT_TRUE(Has(confirmed, "id=\"done\"")) << confirmed;
  EXPECT_TRUE(Has(confirmed, "Готово: отчёт теперь в категории A-MIX")) << confirmed;

  struct Refused {
    const char* name;
    std::string action, reason, category;
  };
  // Each row breaks one rule and is right otherwise, so a 400 can be traced to it. Tabs and blanks
  // alone are no reason, and neither is one of 501 characters.
  const Refused refusals[] = {
      {"no reason", "withdraw", "", ""},
      {"a blank reason", "withdraw", " \t ", ""},
      {"a reason of two lines", "withdraw", "one\ntwo", ""},
      {"a reason too long", "withdraw", std::string(501, 'x'), ""},
      {"an unknown category", "category", "a reason", "SO-FT8"},
      {"an unknown change", "delete", "a reason", ""},
  };
  for (const Refused& one : refusals) {
    const httplib::Result refused = send(one.action, one.reason, one.category);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400) << one.name;
  }
  EXPECT_EQ(client_->Post("/desk/entry/UA9ZZZ/change", WithCookie(token),
                          httplib::Params{{"csrf", csrf}, {"action", "withdraw"}, {"reason", "r"}})->status, 404);
  // The token counts only in the form's body: a URL ends up in proxies' logs.
  const httplib::Result inUrl = client_->Post("/desk/entry/RA1AA/change?csrf=" + csrf, WithCookie(token),
                                              httplib::Params{{"action", "withdraw"}, {"reason", "token in the URL"}});
  ASSERT_TRUE(inUrl);
  EXPECT_EQ(inUrl->status, 403);
  EXPECT_EQ(client_->Post("/desk/check?csrf=" + csrf, WithCookie(token), httplib::Params{})->status, 403);
  // The order matters: reinstating follows withdrawing, and making a full entry follows the check
  // log. The trail below is compared position by position with this order.
  for (const char* action : {"check-log", "withdraw", "reinstate", "full-entry"}) {
    EXPECT_EQ(send(action, std::string("because ") + action)->status, 303) << action;
  }

  const std::vector<AuditRecord> trail = rulings_->Trail("RA1AA");
  // One change of category and four more changes make five. The refusals, the unknown call and the
  // token in the address add none.
  ASSERT_EQ(trail.size(), 5u) << "refused changes are not recorded";
  EXPECT_EQ(trail[0].change, "category A-CW -> A-MIX");
  EXPECT_EQ(trail[0].member, "ivan");
  EXPECT_EQ(trail[0].atUtc, "2012-03-10 09:00:00");
  EXPECT_EQ(trail[1].change, "marked a check log");
  EXPECT_EQ(trail[2].change, "withdrawn");
  EXPECT_EQ(trail[3].change, "reinstated");
  EXPECT_EQ(trail[4].change, "made a full entry");
  // Positions count from 1 within the call, without gaps, so the first record, at index 0, has
  // position 1.
  for (std::size_t at = 0; at < trail.size(); ++at) EXPECT_EQ(trail[at].position, static_cast<int>(at) + 1);

  // The versions are as they came; the desk shows the committee's category.
  EXPECT_EQ(store_->Versions("RA1AA").at(0).category, "A-CW");
  EXPECT_EQ(store_->OriginalBytes(stored_.receiptCode), AwkwardLog());
  const std::string table = client_->Get("/desk", WithCookie(token))->body;
  EXPECT_TRUE(Has(table, ">A-MIX</td>")) << table;
  const std::string page = client_->Get("/desk/entry/RA1AA", WithCookie(token))->body;
  EXPECT_TRUE(Has(page, "mixed modes in the log: &lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_FALSE(Has(page, "<script>alert(1)"));
  EXPECT_TRUE(Has(page, "id=\"trail\""));
  // The trail in the reader's language: the stored changes are worded on the page.
  const std::string russian = client_->Get("/desk/entry/RA1AA?lang=ru", WithCookie(token))->body;
  for (const char* said : {"категория A-CW → A-MIX", "сделан контрольным", "снят с зачёта", "возвращён в зачёт",
                           "сделан полноправным"}) {
    EXPECT_TRUE(Has(russian, said)) << said;
  }
  // The stored changes are English sentences. Searching the Russian page for them finds a record
  // that was printed as stored instead of being put into the reader's language.
  for (const char* english : {"category A-CW", "marked a check log", "withdrawn", "reinstated", "made a full entry"}) {
    EXPECT_FALSE(Has(russian, english)) << english;
  }
}

// After the deadline the form refuses an upload; the committee accepts the
// late log from the desk, as a check log or a full entry, with its reason.
TEST_P(DeskServerTest, TheCommitteeAcceptsALateLogWithItsReason) {
  now_ = DateTime::FromCivil(2012, 3, 21, 9, 0, 0).days;  // the deadline was the 20th
  const auto [token, csrf] = Session();
  // The path of the example log is set by the build. It is read in binary mode, since the stored
  // original is later compared with it byte for byte.
  std::ifstream in(VELMORA_EXAMPLE_LOG, std::ios::binary);
  std::ostringstream example;
  example << in.rdbuf();
  const httplib::MultipartFormDataItems upload = {{"log", example.str(), "UA3XYZ.adi", "application/octet-stream"},
                                                  {"category", "A-CW", "", ""}};
  EXPECT_EQ(client_->Post("/submit.json", upload)->status, 403) << "the form is closed";

  // The same upload is reused with three more form fields, so the requests differ only in the
  // token, in how the log is to be taken, and in the reason.
  auto late = [&, token = token](const std::string& form_csrf, const std::string& as, const std::string& reason) {
    httplib::MultipartFormDataItems form = upload;
    form.push_back({"csrf", form_csrf, "", ""});
    form.push_back({"as", as, "", ""});
    form.push_back({"reason", reason, "", ""});
    return client_->Post("/desk/late", WithCookie(token), form);
  };
  EXPECT_EQ(late("", "check-log", "mailed on time")->status, 403) << late("", "check-log", "x")->body;
  EXPECT_EQ(late(csrf, "check-log", "")->status, 400);
  EXPECT_EQ(late(csrf, "winner", "mailed on time")->status, 400);
  EXPECT_EQ(client_->Post("/desk/late", upload)->status, 401);
  // Four requests were refused, for a missing token, a missing reason, an unknown way to take the
  // log and a missing session. All of them must fail before the log is stored.
  EXPECT_TRUE(store_->Versions("UA3XYZ").empty()) << "a refused late log was stored";

  const httplib::Result accepted = late(csrf, "check-log", "the robot was down on the 20th");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 303);
  EXPECT_EQ(accepted->get_header_value("Location"), "/desk/entry/UA3XYZ?lang=en&done=late");
  const std::vector<StoredEntry> versions = store_->Versions("UA3XYZ");
  ASSERT_EQ(versions.size(), 1u);
  // The desk's way in keeps the original just as the public form does: what the entrant sent, and
  // not a converted copy.
  EXPECT_EQ(store_->OriginalBytes(versions[0].receiptCode), example.str());
  EXPECT_TRUE(rulings_->RulingOf("UA3XYZ").checkLog);
  const std::vector<AuditRecord> trail = rulings_->Trail("UA3XYZ");
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].change, "marked a check log");
  // The record joins the fact that the log was late, the version it became and the member's
  // reason, so the trail explains the entry without a look at the dates.
  EXPECT_EQ(trail[0].reason, "late log, version 1: the robot was down on the 20th");
  // A broken late log shows its check and stores nothing.
  httplib::MultipartFormDataItems broken = {{"log", "not a log at all", "x.adi", ""}, {"csrf", csrf, "", ""},
                                            {"as", "full-entry", "", ""}, {"reason", "r", "", ""}};
  // 422 stands for a log that was read and found wanting, unlike 400 above for a form that was
  // filled in wrongly.
  EXPECT_EQ(client_->Post("/desk/late", WithCookie(token), broken)->status, 422);
  // The two are the fixture's RA1AA and the accepted UA3XYZ; the broken log added none.
  EXPECT_EQ(store_->Latest().size(), 2u);
}

// "Check now" over the stored entries gives what `velmora check` gives on
// the exported logs; publishing makes a run's pages public, and a later run
// changes nothing published until it is published itself.
TEST_P(DeskServerTest, ACheckFromTheDeskIsPublishedAndStaysAsPublished) {
  // The seed is fixed, so each run of the test gets the same contest. That matters because the
  // results are compared in full and some entrants are picked by their place in the list.
  const testing::SimulatedContest contest = testing::SimulateContest({.stations = 24, .qsos = 1200, .seed = 2012, .rates = {}});
  std::size_t stored = 0;
  std::vector<StoredEntry> receipts;
  for (const testing::SimulatedLog& log : contest.logs) {
    Submission submission;
    submission.file = log.text;
    submission.fileName = log.file;
    submission.category = "A-CW";
    const SubmissionCheck check = site_->Check(submission);
    // A log the site does not accept is left out, as it would be at the form. `receipts` therefore
    // holds the stored ones only, in the order they were stored, and the last two are used below.
    if (!check.Accepted()) continue;
    receipts.push_back(store_->Store(check.entry, "2012-03-10 08:30:00"));
    ++stored;
  }
  ASSERT_GT(stored, 15u);
  const auto [token, csrf] = Session();
  auto post = [&, token = token](const std::string& path, const std::string& form_csrf) {
    return client_->Post(path, WithCookie(token), httplib::Params{{"csrf", form_csrf}});
  };
  // Starts a check over HTTP, polls it for up to 60 seconds (600 times 100 ms) and gives back the
  // run's id. The loop ends at once if the check is not marked as running when the 303 arrives, so
  // that mark has to be set before the answer goes out.
  auto runAndWait = [&, csrf = csrf]() {
    EXPECT_EQ(post("/desk/check", csrf)->status, 303);
    for (int waited = 0; waited < 600 && checker_->Progress().running; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const CheckProgress done = checker_->Progress();
    EXPECT_FALSE(done.running);
    EXPECT_EQ(done.error, "");
    return done.runId;
  };
  EXPECT_EQ(client_->Get("/results/index.html")->status, 404) << "nothing published yet";
  EXPECT_EQ(post("/desk/check", "")->status, 403);
  EXPECT_EQ(client_->Post("/desk/check", httplib::Params{{"csrf", csrf}})->status, 401);
  EXPECT_TRUE(runs_->Runs().empty()) << "a refused start ran a check";

  const std::string first = runAndWait();
  // What velmora check says of the same entries written out.
  ScratchFolder scratch;
  // The export applies the committee's rulings and writes files, so the comparison below takes the
  // long way round: store, files, reader, check. The desk's own run must come to the same table.
  ExportEntries(*store_, *rulings_, (scratch.path() / "out").string());
  std::vector<CheckEntry> logs;
  for (const auto& file : std::filesystem::directory_iterator(scratch.path() / "out" / "logs")) {
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The mode BPSK31 is the one the fixture gives its checker. Other reading options here could
    // change the results and make the comparison meaningless.
    LogFile log = ReadLog(bytes.str(), {"BPSK31", TextEncoding::kCp1251});
    // A file in no known format is left out of the check; the fixture's stub for RA1AA is such a
    // file, and the desk lists it as not checked.
    if (log.format != LogFormat::kUnknown) logs.push_back({file.path().filename().string(), std::move(log)});
  }
  CheckOptions options;
  options.period = site_->settings().period;
  const std::string expected = ResultsCsv(CheckContest(std::move(logs), testing::InstalledCountries(), options));
  // The whole CSV is compared as text, so a difference in order, scores or line ends counts as
  // well.
  EXPECT_EQ(runs_->File(first, "results.csv"), expected);
  EXPECT_NE(runs_->File(first, "not-checked.txt")->find("RA1AA.log"), std::string::npos) << "the stub is no log";

  const std::string page = client_->Get("/desk/runs/" + first + "/index.html", WithCookie(token))->body;
  EXPECT_TRUE(Has(page, "<html")) << page.substr(0, 200);
  EXPECT_EQ(client_->Get("/desk/runs/" + first + "/index.html")->status, 401);
  EXPECT_EQ(post("/desk/runs/" + first + "/publish", "")->status, 403);
  EXPECT_EQ(client_->Get("/results/index.html")->status, 404);
  // `fields` is taken by value, so the token is added to a copy and the lists of cases stay as
  // they are written.
  auto publish = [&, token = token, csrf = csrf](const std::string& run, httplib::Params fields) {
    fields.emplace("csrf", csrf);
    return client_->Post("/desk/runs/" + run + "/publish", WithCookie(token), fields);
  };
  // Refused: no kind or an unknown one, preliminary results without a
  // readable appeals deadline after now (09:00). Nothing is published.
  const std::vector<httplib::Params> refused = {
      {},
      {{"kind", "draft"}},
      {{"kind", "preliminary"}},
      {{"kind", "preliminary"}, {"appeals-until", "2012-03-10 09:00"}},
      {{"kind", "preliminary"}, {"appeals-until", "24.03.2012 12:00"}},
      {{"kind", "preliminary"}, {"appeals-until", "2012-02-30 12:00"}},
      {{"kind", "preliminary"}, {"appeals-until", "2012-03-24 12:00<script>"}},
  };
  // The deadline 2012-03-10 09:00 is the clock's own time and so not after it, 24.03.2012 is in
  // another order, and 30 February does not exist. The last one has a good date with markup behind
  // it, which must not be taken for a date or be echoed as markup.
  for (const httplib::Params& fields : refused) {
    const httplib::Result answer = publish(first, fields);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << (fields.empty() ? "" : fields.begin()->second);
    EXPECT_TRUE(Has(answer->body, "The results were not published"));
    EXPECT_FALSE(Has(answer->body, "12:00<script>"));
    EXPECT_EQ(client_->Get("/results/index.html")->status, 404);
  }
  EXPECT_EQ(publish("no-such-run", {{"kind", "final"}})->status, 404);
  // The blanks around the date are accepted and trimmed: the pages below show "2012-03-24 12:00"
  // without them.
  EXPECT_EQ(publish(first, {{"kind", "preliminary"}, {"appeals-until", " 2012-03-24 12:00 "}})->status, 303);

  const httplib::Result root = client_->Get("/results");
  EXPECT_EQ(root->status, 303);
  EXPECT_EQ(root->get_header_value("Location"), "/results/index.html?lang=en");
  const httplib::Result published = client_->Get("/results/index.html");
  ASSERT_TRUE(published);
  EXPECT_EQ(published->status, 200);
  // The public page is the run's stored page passed through `PublishedPage`, not a new
  // calculation. Comparing the whole body shows that the server adds nothing else.
  EXPECT_EQ(published->body, PublishedPage(page, "index.html", PageLanguage::kEnglish, {true, "2012-03-24 12:00", "", "", false, "", ""}));
  EXPECT_TRUE(Has(published->body, "Preliminary results: the committee takes appeals until 2012-03-24 12:00 UTC."));
  EXPECT_TRUE(Has(client_->Get("/results/index.html?lang=ru")->body, "апелляции до 2012-03-24 12:00 UTC"));
  // Each entrant's own pages are private unless the committee chose otherwise.
  // The first entrant's page the results link to, with any query its link has.
  auto firstEntrantPage = [](const std::string& results) {
    // The first group takes a name without slashes, so only pages beside the results match; the
    // second takes a language query if there is one. The results link to their own index as well,
    // which is why that name is skipped in the loop.
    static const std::regex link(R"(href="([^"/]+\.html)(\?lang=[a-z]+)?")");
    for (std::sregex_iterator at(results.begin(), results.end(), link), end; at != end; ++at) {
      if ((*at)[1] != "index.html") return (*at)[1].str() + (*at)[2].str();
    }
    return std::string();
  };
  const std::string entrantPage = firstEntrantPage(page);
  ASSERT_TRUE(entrantPage.ends_with(".html")) << entrantPage;
  // The stored page's links have no query, as the check above makes sure, so the link can be used
  // directly as the name of a file in the run.
  ASSERT_TRUE(runs_->File(first, entrantPage)) << entrantPage;
  // A query behind the name must not get round the rule, and the list of logs that were not
  // checked is kept back like the entrants' pages.
  for (const std::string& name : {entrantPage, entrantPage + "?lang=ru", std::string("not-checked.txt")}) {
    const httplib::Result hidden = client_->Get("/results/" + name);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->status, 403) << name;
    EXPECT_TRUE(Has(hidden->body, "href=\"/results/?lang=")) << "the way to the results table";
  }
  EXPECT_TRUE(Has(client_->Get("/results/" + entrantPage + "?lang=ru")->body, "Отчёт каждого участника закрыт"));

  // The entrant opens their own report from their receipt: a token of its
  // own, in the address only they were sent to.
  const StoredEntry& mine = receipts.back();
  const std::string receiptPage = client_->Get("/receipt/" + mine.receiptCode)->body;
  EXPECT_TRUE(Has(receiptPage, "action=\"/receipt/" + mine.receiptCode + "/report?lang=en\"")) << receiptPage;
  // Gives back the address the server redirects to, or an empty string if it did not redirect, so
  // a refusal can be compared with "".
  auto openReport = [&](const std::string& code, const char* lang) {
    const httplib::Result opened = client_->Post("/receipt/" + code + "/report?lang=" + lang);
    EXPECT_TRUE(opened);
    if (!opened || opened->status != 303) return std::string();
    return opened->get_header_value("Location");
  };
  const std::string location = openReport(mine.receiptCode, "en");
  ASSERT_TRUE(location.starts_with("/report/")) << location;
  // "/report/" has 8 characters, so the 64 characters after it are the token. The comparison after
  // it shows that nothing but the language follows.
  const std::string reportToken = location.substr(8, 64);
  EXPECT_EQ(location, "/report/" + reportToken + "?lang=en");
  EXPECT_EQ(reportToken.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM report_tokens WHERE token_sha256 = '" + reportToken + "'"), "0")
      << "the database keeps only the token's hash";
  // The hash of the token finds the row, and the row names the entrant. Together with the count of
  // 0 above, this shows that a copy of the table is not enough to open a report.
  EXPECT_EQ(database_->Execute("SELECT call FROM report_tokens WHERE token_sha256 = '" + Sha256Hex(reportToken) + "'"),
            mine.call);
  const httplib::Result report = client_->Get(location);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->status, 200);
  EXPECT_TRUE(Has(report->body, "Keep the address to yourself.")) << report->body.substr(0, 2000);
  EXPECT_TRUE(Has(report->body, mine.call));
  EXPECT_TRUE(Has(report->body, "href=\"/results/index.html?lang=en\"")) << "its links lead to the results";
  EXPECT_TRUE(Has(report->body, "href=\"/report/" + reportToken + "?lang=ru\"")) << "the language switch stays here";
  EXPECT_TRUE(Has(client_->Get("/report/" + reportToken + "?lang=ru")->body, "Не передавайте адрес другим."));
  // Each opening is a new token; another entrant's token shows theirs only.
  const std::string again = openReport(mine.receiptCode, "ru");
  // The address's language follows the request and not the earlier opening; the token is new
  // although the receipt is the same.
  EXPECT_NE(again.substr(8, 64), reportToken);
  EXPECT_TRUE(again.ends_with("?lang=ru"));
  const StoredEntry& theirs = receipts[receipts.size() - 2];
  const std::string theirReport = client_->Get(openReport(theirs.receiptCode, "en"))->body;
  // The calls are looked for in the page's title, because one entrant's report may well name
  // another as a contact.
  EXPECT_TRUE(Has(theirReport, "<title>VELMORA: the cross-check of " + theirs.call + "</title>"));
  EXPECT_TRUE(Has(report->body, "<title>VELMORA: the cross-check of " + mine.call + "</title>"));
  EXPECT_FALSE(Has(report->body, "<title>VELMORA: the cross-check of " + theirs.call + "</title>"))
      << "one entrant's token shows their page only";
  // Wrong tokens and codes show nothing.
  std::string wrong = reportToken;
  // Changing the first digit to 'a' or 'b', whichever it was not, keeps the token well formed and
  // makes sure that it differs. The other paths are one digit short, far too short, and a real
  // token with SQL behind it.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  for (const std::string& path : {"/report/" + wrong, "/report/" + reportToken.substr(1), std::string("/report/x"),
                                  "/report/" + reportToken + "'--"}) {
    const httplib::Result none = client_->Get(path);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404) << path;
    EXPECT_FALSE(Has(none->body, mine.call)) << path;
  }
  EXPECT_EQ(openReport("AAAA-AAAA-AAAA-AAAA", "en"), "");
  EXPECT_EQ(client_->Post("/receipt/AAAA-AAAA-AAAA-AAAA/report")->status, 404);
  // Certificates come with the final results only.
  EXPECT_FALSE(Has(published->body, "class=\"certificate\""));
  // ".html" has five characters; what remains is the base name that an entrant's page and
  // certificate share.
  const std::string entrantBase = entrantPage.substr(0, entrantPage.size() - 5);
  const httplib::Result early = client_->Get("/results/certificate/" + entrantBase + ".pdf");
  ASSERT_TRUE(early);
  EXPECT_EQ(early->status, 404);
  EXPECT_TRUE(Has(early->body, "Certificates come with the final results."));
  // A log the results do not hold (the fixture's stub is no log): the page says why.
  const httplib::Result absent = client_->Get(openReport(stored_.receiptCode, "en"));
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->status, 404);
  EXPECT_TRUE(Has(absent->body, "The published results hold no entry of RA1AA"));
  EXPECT_TRUE(Has(published->body, "href=\"/?lang=en\"")) << "the way back to the form";
  EXPECT_TRUE(Has(published->body, "href=\"results.csv\"")) << "the results' files";
  // The results follow the visitor's language, whatever the desk's was at "check now".
  const std::string russian = client_->Get("/results/index.html?lang=ru")->body;
  EXPECT_TRUE(Has(russian, "<h1>VELMORA: результаты</h1>")) << russian.substr(0, 300);
  EXPECT_TRUE(Has(russian, ".html?lang=ru\"")) << "its links keep the language";
  EXPECT_TRUE(Has(client_->Get("/results/index.html", {{"Accept-Language", "ru"}})->body, "VELMORA: результаты"));
  // The files published beside the pages are sent unchanged, so the public table is exactly the
  // one the check wrote.
  EXPECT_EQ(client_->Get("/results/results.csv")->body, expected);

  // A call withdrawn and checked again: the public pages stay as published.
  const std::string leaving = contest.logs.front().call;
  // The withdrawal makes the next run's results differ from the first. Without a difference, the
  // checks that the public pages stayed the same would prove nothing.
  rulings_->Change(leaving, {RulingKind::kWithdraw, ""}, "ivan", "withdrawn by the entrant", "2012-03-11 10:00:00");
  now_ = now_.load() + 1.0 / 24;
  const std::string second = runAndWait();
  ASSERT_NE(second, first);
  // The second run is finished but not published, so the visitors still get the first one's table.
  EXPECT_EQ(client_->Get("/results/results.csv")->body, expected);
  EXPECT_NE(runs_->File(second, "results.csv"), expected);
  // An appeals deadline is sent along with "final" and accepted, but the page must not mention it.
  // This time the reports are opened to everyone as well.
  EXPECT_EQ(publish(second, {{"kind", "final"}, {"appeals-until", "2012-03-24 12:00"}, {"reports", "public"}})->status,
            303);
  EXPECT_EQ(client_->Get("/results/results.csv")->body, runs_->File(second, "results.csv"));
  const std::string final = client_->Get("/results/index.html")->body;
  EXPECT_TRUE(Has(final, "Final results.")) << final.substr(0, 2000);
  EXPECT_FALSE(Has(final, "appeals until"));
  const std::string secondEntrant = firstEntrantPage(final);
  ASSERT_NE(secondEntrant.find(".html"), std::string::npos) << secondEntrant;
  EXPECT_EQ(client_->Get("/results/" + secondEntrant)->status, 200) << "published for everyone this time";
  // Each entrant's certificate beside them on the final results, in the visitor's language.
  const std::string secondBase = secondEntrant.substr(0, secondEntrant.find(".html"));
  EXPECT_TRUE(Has(final, "<a class=\"certificate\" href=\"/results/certificate/" + secondBase + ".pdf?lang=en\">"))
      << final.substr(0, 3000);
  const httplib::Result pdf = client_->Get("/results/certificate/" + secondBase + ".pdf?lang=en");
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->status, 200);
  EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
  EXPECT_EQ(pdf->get_header_value("Content-Disposition"),
            "attachment; filename=\"" + secondBase + "-certificate.pdf\"");
  EXPECT_TRUE(pdf->body.starts_with("%PDF"));
  const std::string russianPdf = client_->Get("/results/certificate/" + secondBase + ".pdf?lang=ru")->body;
  EXPECT_TRUE(russianPdf.starts_with("%PDF"));
  EXPECT_NE(russianPdf, pdf->body) << "the visitor's language";
  // The three are a call without an entry, the right entrant with the wrong ending, and a name
  // with an encoded slash that would lead out of the certificates.
  for (const std::string& none : {std::string("NO1CALL.pdf"), secondBase + ".html", std::string("..%2Fresults.json")}) {
    EXPECT_EQ(client_->Get("/results/certificate/" + none)->status, 404) << none;
  }
  // The committee's title and signers go on every certificate drawn from then on.
  const std::string png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x08\x08\x02\x00"
      "\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x38\x21\x27\x87\x15\x31\x0c\x2d\x09\x00"
      "\x90\xbf\x41\x01\xb2\x9f\x3e\x22\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      74);
  // The second signer is left blank on purpose: the look kept below has two names, so an empty
  // line in the form is dropped and the third moves up.
  auto setLook = [&, token = token, csrf = csrf](const std::string& title, const std::string& logo) {
    httplib::MultipartFormDataItems form = {{"csrf", csrf, "", ""},          {"title", title, "", ""},
                                            {"signer-1", "А. Председатель", "", ""}, {"signer-2", "", "", ""},
                                            {"signer-3", "B. Checker", "", ""}, {"logo", logo, "logo.png", "image/png"}};
    return client_->Post("/desk/certificates", WithCookie(token), form);
  };
  EXPECT_EQ(client_->Post("/desk/certificates", httplib::Params{{"csrf", csrf}})->status, 401);
  // The file is named and declared as a PNG but its content is not one, so the refusal has to come
  // from the bytes.
  const httplib::Result badLogo = setLook("Кубок «Велмора» 2012", "GIF89a not a png");
  ASSERT_TRUE(badLogo);
  EXPECT_EQ(badLogo->status, 400);
  EXPECT_TRUE(Has(badLogo->body, "The logo must be a PNG image"));
  EXPECT_EQ(setLook(std::string(201, 'x'), "")->status, 400) << "a title too long";
  EXPECT_EQ(setLook("two\nlines", "")->status, 400);
  // Three settings were refused, for the logo, a title of 201 characters and a title of two lines.
  // The title is still empty, so a good title sent with a bad logo was not kept either.
  EXPECT_EQ(runs_->Look().title, "") << "nothing refused was kept";
  const httplib::Result looked = setLook("<b>Кубок «Велмора» 2012</b>", png);
  ASSERT_TRUE(looked);
  EXPECT_EQ(looked->status, 303);
  const CertificateLook look = runs_->Look();
  EXPECT_EQ(look.title, "<b>Кубок «Велмора» 2012</b>");
  EXPECT_EQ(look.signers, (std::vector<std::string>{"А. Председатель", "B. Checker"}));
  // The logo contains zero bytes, so this comparison also shows that it is not cut short on the
  // way through the form and the database.
  EXPECT_EQ(look.logoPng, png);
  const std::string lookPage = client_->Get("/desk/runs?done=look", WithCookie(token))->body;
  EXPECT_TRUE(Has(lookPage, "value=\"&lt;b&gt;Кубок «Велмора» 2012&lt;/b&gt;\"")) << "shown as text";
  EXPECT_TRUE(Has(lookPage, "id=\"logo-set\""));
  EXPECT_TRUE(Has(lookPage, "Done: the certificates look as set here."));
  ScratchFolder pdfs;
  pdfs.Write("c.pdf", client_->Get("/results/certificate/" + secondBase + ".pdf?lang=ru")->body);
  // The dash makes pdftotext write to its standard output, which is read back here. The text of a
  // PDF is usually compressed, so a search in the file's own bytes would find nothing.
  const std::string text = testing::CommandOutput("pdftotext -enc UTF-8 '" + (pdfs.path() / "c.pdf").string() + "' -");
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
  // The title's angle brackets must appear as typed: what is escaped in a web page is plain text
  // on a certificate.
  for (const char* shown : {"<b>Кубок «Велмора» 2012</b>", "А. Председатель", "B. Checker"}) {
    EXPECT_TRUE(Has(text, shown)) << shown << " in\n" << text;
  }
  // And on the entrant's own report.
  const std::string finalReport = client_->Get(openReport(receipts[receipts.size() - 2].receiptCode, "en"))->body;
  EXPECT_TRUE(Has(finalReport, "id=\"certificate-link\" href=\"/results/certificate/")) << finalReport.substr(0, 2000);
  const std::string runsPage = client_->Get("/desk/runs", WithCookie(token))->body;
  EXPECT_TRUE(Has(runsPage, "published: final")) << "the desk says how the results are out";
  EXPECT_EQ(client_->Get("/results/nothing-such.html")->status, 404);
}

// Publishing mails each entrant with an address once per publish, in the
// language of their upload, with a report address of their own.
TEST_P(DeskServerTest, APublishMailsEachEntrantWithAnAddressOncePerPublishInTheirLanguage) {
  const testing::SimulatedContest contest = testing::SimulateContest({.stations = 8, .qsos = 400, .seed = 7, .rates = {}});
  std::map<std::string, std::string> languageOf;  // of each call that gave an address
  StoreContest(contest, [&languageOf](std::size_t at, NewEntry& entry) {
    // With all eight logs accepted, numbers 0, 3 and 6 give no address, 1, 5 and 7 ask for
    // Russian, and 2 and 4 for English. Five mails would then be due, in both languages.
    if (at % 3 == 0) return;  // every third gave no address
    entry.facts.email = "op" + std::to_string(at) + "@example.org";
    entry.facts.language = at % 2 ? "ru" : "en";
    languageOf[entry.facts.call] = entry.facts.language;
  });
  ASSERT_GE(languageOf.size(), 4u);
  // The checker is called directly, so the run is complete when this returns and no polling is
  // needed.
  const CheckRun run = checker_->Run("run-mail", "ivan");

  RobotSettings settings = site_->settings();
  settings.mailReceipts = true;
  int woken = 0;
  // The counter stands in for the sender of the mails: it shows how often the sender would be
  // woken, while the mails themselves stay in the store to be looked at.
  settings.mailQueued = [&woken] { ++woken; };
  const RobotSite mailing(settings, *store_, testing::InstalledCountries(), nullptr,
                          [this] { return DateTime{now_.load(), DateTimeStatus::kValid, 0}; });
  // A second desk over the same stores, called without HTTP. The session made through the server's
  // desk works here too, because sessions live in the shared store.
  const DeskSite desk(mailing, Stores(), *checker_, limiter_, appealLimiter_);
  const auto [token, csrf] = Session();
  const DeskRequest request{token, "192.0.2.1", false};
  auto resultsMails = [this](const char* kind) {
    std::map<std::string, ReceiptMail> byCall;
    for (const ReceiptMail& mail : mails_->All()) {
      if (mail.kind == kind) {
        // A second mail of the same kind to one call makes `emplace` fail, so the map both
        // collects the mails and proves that none was doubled.
        EXPECT_TRUE(byCall.emplace(mail.call, mail).second) << "twice to " << mail.call;
      }
    }
    return byCall;
  };
  ASSERT_EQ(desk.Publish(request, run.runId, {csrf, "preliminary", "2012-03-24 12:00", false}, PageLanguage::kEnglish)
                .status,
            303);
  const std::map<std::string, ReceiptMail> preliminary = resultsMails("preliminary");
  // The receipt mail of the fixture's entry is of another kind and does not count here. Equal
  // sizes, with each call looked up below, mean that the two sets are the same.
  EXPECT_EQ(preliminary.size(), languageOf.size()) << "one to each entrant with an address, none to the rest";
  EXPECT_EQ(woken, 1) << "the sender is woken once for the lot";
  for (const auto& [call, mail] : preliminary) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(languageOf.contains(call));
    EXPECT_EQ(mail.language, languageOf[call]);
    EXPECT_EQ(mail.state, "waiting");
    const PageLanguage language = mail.language == "ru" ? PageLanguage::kRussian : PageLanguage::kEnglish;
    // The message is built from the facts stored with the mail, as they were when the run was
    // published, and from the sender's settings given here.
    const std::optional<std::string> message =
        ResultsMessage(mail.kind, mail.facts, {"robot@velmora.example", mail.address, language,
                                               DateTime::FromCivil(2012, 3, 10, 9, 0, 0), "https://robot.example/"});
    ASSERT_TRUE(message);
    const std::string body = BodyOf(*message);
    EXPECT_TRUE(Has(body, language == PageLanguage::kRussian ? "Место в категории A-CW: " : "Place in category A-CW: "));
    EXPECT_TRUE(Has(body, language == PageLanguage::kRussian ? "апелляции до 2012-03-24 12:00 UTC"
                                                             : "appeals until 2012-03-24 12:00 UTC"));
    // The mailed link opens the entrant's own report.
    const std::size_t link = body.find("https://robot.example/report/");
    ASSERT_NE(link, std::string::npos) << body;
    const std::string reportToken = body.substr(link + 29, 64);
    const Answer report = desk.Report(reportToken, language);
    EXPECT_EQ(report.status, 200);
    EXPECT_TRUE(Has(report.body, call));
  }
  // Published again, as final: one more mail each, with the certificate.
  now_ = now_.load() + 1.0 / 24;
  // The same run is published again, now by a member reading Russian. Only the kind of the mails
  // and their facts may change by that; who gets one stays the same.
  ASSERT_EQ(desk.Publish(request, run.runId, {csrf, "final", "", false}, PageLanguage::kRussian).status, 303);
  const std::map<std::string, ReceiptMail> final = resultsMails("final");
  EXPECT_EQ(final.size(), languageOf.size());
  EXPECT_EQ(resultsMails("preliminary").size(), languageOf.size()) << "the earlier mails stay as they were";
  for (const auto& [call, mail] : final) {
    // No public address is given for the robot, so the link in the mail begins at "/results"; the
    // first publish above was tested with one.
    const std::string body =
        BodyOf(*ResultsMessage(mail.kind, mail.facts, {"robot@velmora.example", mail.address, PageLanguage::kEnglish,
                                                       DateTime::FromCivil(2012, 3, 10, 9, 0, 0), ""}));
    EXPECT_TRUE(Has(body, "Your certificate: /results/certificate/")) << body;
    // The final mail comes from the same run as the preliminary one, so a deadline left over from
    // the first publish would show here.
    EXPECT_FALSE(Has(body, "appeals")) << body;
  }
  // A mail of a publish is sent again from the desk like a receipt.
  EXPECT_EQ(desk.SendAgain(request, final.begin()->second.mailId, csrf, PageLanguage::kEnglish).status, 303);
}

// The receipts by e-mail on the desk: each with its state and last error;
// one that failed is sent again, waiting once more with its attempts afresh.
TEST_P(DeskServerTest, TheMailPageShowsEachReceiptAndSendsAFailedOneAgain) {
  const auto [token, csrf] = Session();
  const std::string code = stored_.receiptCode;
  // The first error has a line break and markup in it, as a mail relay's answer may. The failure
  // after it is the second attempt and the last error, so the page shows a count of 2.
  mails_->MarkRetry(code, "SMTP: Couldn't connect\r\n<b>to server</b>", "2012-03-10 09:01:00");
  mails_->MarkFailed(code, "SMTP: mailbox unavailable (the relay answered 550)");
  const std::string page = client_->Get("/desk/mail", WithCookie(token))->body;
  EXPECT_TRUE(Has(page, "ra1aa@example.org"));
  EXPECT_TRUE(Has(page, "the relay answered 550"));
  EXPECT_TRUE(Has(page, "data-label=\"Attempts\" class=\"n\">2</td>")) << "two attempts";
  EXPECT_TRUE(Has(page, "id=\"mail-off\"")) << "this robot has no relay: the page says so";
  EXPECT_TRUE(Has(page, "/desk/mail/" + code + "/send-again"));
  // The call is no mail's id, so it gives 404: a mail is addressed by its own id, which for a
  // receipt is the receipt code.
  EXPECT_EQ(client_->Post("/desk/mail/RA1AA/send-again", WithCookie(token), httplib::Params{{"csrf", csrf}})->status,
            404);
  const httplib::Result again =
      client_->Post("/desk/mail/" + code + "/send-again", WithCookie(token), httplib::Params{{"csrf", csrf}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 303);
  EXPECT_EQ(again->get_header_value("Location"), "/desk/mail?lang=en&done=send-again");
  const ReceiptMail mail = mails_->All().at(0);
  EXPECT_EQ(mail.state, "waiting");
  // The count starts again at 0, so the mail gets its full number of attempts, and the next one is
  // due at the clock's present time instead of at an earlier retry time.
  EXPECT_EQ(mail.attempts, 0);
  EXPECT_EQ(mail.nextAttemptUtc, "2012-03-10 09:00:00");
  // The button is offered for a failed mail only. A waiting one will be sent anyway, and a second
  // request could not hurry it.
  EXPECT_FALSE(Has(client_->Get("/desk/mail", WithCookie(token))->body, "/send-again")) << "a waiting mail is waiting";
}

INSTANTIATE_TEST_SUITE_P(BothEngines, DeskServerTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora
