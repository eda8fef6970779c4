// Receipts by e-mail: which addresses the robot writes to, the message as a
// relay and a mail reader see it, and the sender on both engines: a send
// that fails is tried again later with its error kept, a refusal for good
// is failed, and nothing is queued twice or without an address.
#include <gtest/gtest.h>

#include <deque>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "codec/base64.h"
#include "codec/mail_address.h"
#include "codec/sha256.h"
#include "mail/mail_transport.h"
#include "mail/receipt_mail.h"
#include "mail/receipt_mailer.h"
#include "simulation/installed_countries.h"
#include "site/robot_site.h"
#include "store/mail_store.h"
#include "tests/robot/test_database.h"
#include "tests/robot/mail_body.h"

namespace velmora {
namespace {

using testing::TestDatabase;

// Tests the mail side from address to delivery: the address check, the message builders and the
// header helpers run as plain functions on fixed input, and the sender runs against a real
// database. In the sender's tests EntryStore queues mail as it stores an entry, RunOnce takes the
// mails due by the clock now_ and hands their messages to relay_, and the test reads the outcome
// back through MailStore::All. Times given to the stores are text and the mailer's time is now_,
// so a test has to move the clock with Later before a mail stored at a later time is due. The
// upload test puts a RobotSite in front of the same stores and looks at what it queues without
// sending it.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The address ends up inside an SMTP command line, so a line break in it would start a second
// command, and a closing angle bracket would end the address early. The check therefore refuses
// display names, quoted names and non-ASCII letters rather than rewriting them into something that
// fits.
TEST(MailAddressTest, OnlyPlainAddressesThatGoIntoAnSmtpCommandAsTheyAre) {
  // The text is a std::string because the length cases are built at run time. They sit on both
  // sides of each limit: a name of 64 characters passes and 65 fails, a host label of 63 passes
  // and 64 fails. The last case keeps its labels at 60, so it fails by its total alone: 2 + 5 * 60
  // + 4 dots + 4 for ".org" makes 310.
  const struct {
    std::string text;
    bool address;
  } cases[] = {
      {"ua3xyz@example.org", true},
      {"Ivan.Petrov+velmora@mail.example.ru", true},
      {"o'brien@ham-radio.example", true},
      {"a@b.co", true},
      {"", false},
      {"ua3xyz", false},
      {"ua3xyz@localhost", false},       // one label: no host on the internet
      {"@example.org", false},
      {"ua3xyz@", false},
      {"ua3xyz@@example.org", false},
      {"ua..xyz@example.org", false},
      {".ua3xyz@example.org", false},
      {"ua3xyz@-example.org", false},
      {"ua3xyz@example..org", false},
      {"Ivan <ua3xyz@example.org>", false},
      {"ua3xyz@example.org\r\nRCPT TO:<victim@example.org>", false},
      {"ua3xyz@example.org>\r\nDATA", false},
      {"\"ua 3xyz\"@example.org", false},
      {"иван@example.org", false},
      {"ua3xyz@пример.рф", false},
      {std::string(65, 'a') + "@example.org", false},
      {std::string(64, 'a') + "@example.org", true},
      {"a@" + std::string(63, 'b') + ".org", true},
      {"a@" + std::string(64, 'b') + ".org", false},
      {"a@" + std::string(60, 'b') + "." + std::string(60, 'c') + "." + std::string(60, 'd') + "." +
           std::string(60, 'e') + "." + std::string(60, 'f') + ".org",
       false},  // over 254 in all
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(IsMailAddress(text), address) << text;
}

// A fixed entry whose values the message tests look for literally. The hash is taken of the text
// "the log", so a test can compute it again instead of carrying a long constant. A change to the
// code, call, version or score here has to be made in the expected headers and bodies too.
StoredEntry Receipt() {
  StoredEntry entry;
  entry.receiptCode = "K7Q2-M4XD-9HPA-C14F";
  entry.call = "UA3XYZ";
  entry.version = 2;
  entry.category = "A-CW";
  entry.qsos = 412;
  entry.claimedScore = 51234;
  entry.sha256 = Sha256Hex("the log");
  entry.receivedUtc = "2026-12-13 18:48:26";
  return entry;
}

using testing::BodyOf;

TEST(ReceiptMessageTest, TheReceiptsFactsInTheEntrantsLanguageAsARelayPassesThem) {
  // The time is passed in rather than read from the system, because it appears twice in the
  // headers: written out in Date, and as the digits 20261213184826 in the Message-ID between the
  // receipt code and the sender's domain.
  const DateTime now = DateTime::FromCivil(2026, 12, 13, 18, 48, 26);
  const std::string english = ReceiptMessage(
      Receipt(), {"robot@velmora.example", "ua3xyz@example.org", PageLanguage::kEnglish, now, "https://robot.velmora.example/"});
  // Comparing the start of the message fixes the order of these headers as well as their text. The
  // domain in the Message-ID, velmora.example, is what follows the @ of the From address.
  EXPECT_TRUE(english.starts_with("From: VELMORA <robot@velmora.example>\r\nTo: <ua3xyz@example.org>\r\n"
                                  "Subject: VELMORA: receipt for UA3XYZ, version 2\r\n"
                                  "Date: Sun, 13 Dec 2026 18:48:26 +0000\r\n"
                                  "Message-ID: <K7Q2-M4XD-9HPA-C14F.20261213184826@velmora.example>\r\n"))
      << english;
  EXPECT_TRUE(Has(english, "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n"));
  // Every line a relay sees is short and ends in CRLF.
  std::size_t start = 0;
  // Walks the message one line at a time, stepping over each CRLF. A message that ends in CRLF
  // brings start exactly to size() and ends the loop. The ASSERT has to stop the test when no CRLF
  // is left: npos + 2 wraps round to 1, and the walk would begin again near the top and not end.
  while (start < english.size()) {
    const std::size_t end = english.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a line without CRLF";
    // The length leaves out the CRLF, which is how the mail format counts its recommended 78
    // characters a line. Base64 lines and headers both have to keep to it.
    EXPECT_LE(end - start, 78u);
    EXPECT_EQ(english.substr(start, end - start).find('\n'), std::string::npos) << "a bare LF";
    start = end + 2;
  }
  const std::string body = BodyOf(english);
  EXPECT_TRUE(Has(body, "Receipt code: K7Q2-M4XD-9HPA-C14F\r\n")) << body;
  EXPECT_TRUE(Has(body, "SHA-256 of the stored file: " + Sha256Hex("the log") + "\r\n"));
  EXPECT_TRUE(Has(body, "Claimed score: 51234\r\n"));
  // The public address is given with a slash at its end and the link still has a single slash
  // before "receipt". The language of the mail travels along as lang=en, so the page opens in the
  // language the mail was written in.
  EXPECT_TRUE(Has(body, "https://robot.velmora.example/receipt/K7Q2-M4XD-9HPA-C14F?lang=en\r\n"));

  const std::string russian =
      ReceiptMessage(Receipt(), {"robot@velmora.example", "ua3xyz@example.org", PageLanguage::kRussian, now, ""});
  EXPECT_TRUE(Has(russian, "Subject: =?UTF-8?B?")) << "a Russian subject is an encoded word";
  // The whole message can be searched here, not just its headers, because the body is base64 and
  // shows no Cyrillic until BodyOf decodes it.
  EXPECT_FALSE(Has(russian, "квитанция")) << "no raw UTF-8 in the headers";
  const std::string russianBody = BodyOf(russian);
  EXPECT_TRUE(Has(russianBody, "Код квитанции: K7Q2-M4XD-9HPA-C14F"));
  EXPECT_FALSE(Has(russianBody, "/receipt/")) << "no link without the robot's public address";
}

TEST(ReceiptMessageTest, AResultsMailTellsPlacesScoresVerdictsAndLinksInTheEntrantsLanguage) {
  // Facts as the store keeps them for a results mail: one JSON object. The outcomes are counts
  // told apart by their position alone, so 397 in the first place is read as confirmed and 2 in
  // the second as busted call. Places with a zero get no line in the mail.
  const std::string facts =
      R"({"mailId": "ABCD-EFGH-JKMN-PQRS-P20120324120000", "call": "UA3XYZ", "category": "A-CW",)"
      R"( "categoryPlace": 2, "categoryEntrants": 17, "overallPlace": 5, "overallEntrants": 40, "claimed": 198268,)"
      R"( "score": 195261, "outcomes": [397, 2, 1, 1, 0, 0, 0, 0, 0], "report": "/report/0123abcd",)"
      R"( "appealsUntil": "2012-03-24 12:00", "certificate": "/results/certificate/UA3XYZ.pdf"})";
  const ReceiptMailParts english{"robot@velmora.example", "ua3xyz@example.org", PageLanguage::kEnglish,
                                 DateTime::FromCivil(2012, 3, 10, 9, 0, 0), "https://robot.example/"};
  // A refused message becomes an empty string here, for which BodyOf returns "no body". The
  // expectations below then fail with readable text, where value() would throw and end the test.
  const std::string message = ResultsMessage("preliminary", facts, english).value_or("");
  EXPECT_TRUE(Has(message, "Subject: VELMORA: preliminary results for UA3XYZ\r\n"));
  EXPECT_TRUE(Has(message, "Message-ID: <ABCD-EFGH-JKMN-PQRS-P20120324120000.20120310090000@velmora.example>"));
  std::string body = BodyOf(message);
  // With the carriage returns gone the expected lines can be written with a plain newline. That
  // newline matters: it proves the number ends there, so "2 of 17" cannot match the start of "2 of
  // 170".
  std::erase(body, '\r');
  for (const char* line : {"Place in category A-CW: 2 of 17\n", "Place overall: 5 of 40\n", ": 198268\n",
                           "Checked score: 195261\n", "  confirmed: 397\n", "  busted call: 2\n",
                           "https://robot.example/report/0123abcd?lang=en\n",
                           "The committee takes appeals until 2012-03-24 12:00 UTC.\n"}) {
    EXPECT_TRUE(Has(body, line)) << line << " in\n" << body;
  }
  EXPECT_FALSE(Has(body, "unique")) << "no verdict that did not happen";
  // The facts do name a certificate, so its absence comes from the kind "preliminary". The same
  // facts sent as "final" below do bring the link.
  EXPECT_FALSE(Has(body, "certificate")) << "certificates come with the final results";

  ReceiptMailParts russian = english;
  russian.language = PageLanguage::kRussian;
  // Without a public address a results mail keeps its links as bare paths, as the certificate line
  // below shows. A receipt in the same position leaves its link out altogether.
  russian.publicUrl = "";
  const std::string final = ResultsMessage("final", facts, russian).value_or("");
  EXPECT_TRUE(Has(final, "Subject: =?UTF-8?B?")) << "a Russian subject, encoded";
  std::string russianBody = BodyOf(final);
  std::erase(russianBody, '\r');
  EXPECT_TRUE(Has(russianBody, "окончательные результаты")) << russianBody;
  EXPECT_TRUE(Has(russianBody, "Место в общем зачёте: 5 из 40"));
  EXPECT_TRUE(Has(russianBody, "Ваш диплом: /results/certificate/UA3XYZ.pdf?lang=ru"));
  EXPECT_TRUE(Has(russianBody, "  подтверждено: 397\n"));

  // Facts that cannot be used give nullopt and not an exception or a half-filled mail: text that
  // is no JSON, JSON that is no object, a number for the call, and a string among the outcome
  // counts. The sender depends on this to mark such a mail as failed.
  for (const char* damaged : {"", "[]", R"({"call": 5})", R"({"call": "UA3XYZ", "outcomes": [1, 2, 3, 4, 5, 6, 7, 8, "x"]})"}) {
    EXPECT_EQ(ResultsMessage("final", damaged, english), std::nullopt) << damaged;
  }
}

TEST(ReceiptMessageTest, ADecisionMailTellsTheQsoTheDecisionItsReasonAndTheReport) {
  // The QSO and the reason are ready-made text that goes into the mail as it stands. The decision
  // is a JSON boolean, from which the mail's wording is chosen: true gives "Upheld" and false the
  // sentence for a rejected appeal.
  const std::string facts =
      R"({"mailId": "ABCD-EFGH-JKMN-PQRS-D0123abcd20120325100000", "call": "UA3XYZ",)"
      R"( "qso": "RA3ABC 3520 CW 2012-03-05 0812", "upheld": true, "reason": "RA3ABC's log confirms it",)"
      R"( "report": "/report/0123abcd"})";
  const ReceiptMailParts english{"robot@velmora.example", "ua3xyz@example.org", PageLanguage::kEnglish,
                                 DateTime::FromCivil(2012, 3, 25, 10, 0, 0), "https://robot.example/"};
  const std::string message = DecisionMessage(facts, english).value_or("");
  EXPECT_TRUE(Has(message, "Subject: VELMORA: the committee's decision on an appeal of UA3XYZ\r\n"));
  std::string body = BodyOf(message);
  std::erase(body, '\r');
  for (const char* line : {"The committee has decided your appeal of the QSO RA3ABC 3520 CW 2012-03-05 0812.\n",
                           "Upheld: RA3ABC's log confirms it.", "https://robot.example/report/0123abcd?lang=en\n"}) {
    EXPECT_TRUE(Has(body, line)) << line << " in\n" << body;
  }
  ReceiptMailParts russian = english;
  russian.language = PageLanguage::kRussian;
  std::string rejected = facts;
  // Replaces the first "true" in the text, which is the value of "upheld" because the word stands
  // nowhere else in these facts. Adding another true before it would quietly turn the wrong field.
  rejected.replace(rejected.find("true"), 4, "false");
  std::string russianBody = BodyOf(DecisionMessage(rejected, russian).value_or(""));
  std::erase(russianBody, '\r');
  // Only the robot's own words change with the language. The reason was written by a person and
  // stays in the language it was written in, so a Russian mail carries the English reason here.
  EXPECT_TRUE(Has(russianBody, "Апелляция отклонена: RA3ABC's log confirms it.")) << russianBody;
  EXPECT_TRUE(Has(russianBody, "https://robot.example/report/0123abcd?lang=ru\n"));
  for (const char* damaged : {"", "[]", R"({"call": "UA3XYZ", "upheld": "yes"})"}) {
    EXPECT_EQ(DecisionMessage(damaged, english), std::nullopt) << damaged;
  }
}

TEST(ReceiptMessageTest, HeaderTextAndDates) {
  // Plain ASCII is passed through unencoded, so an English subject stays readable in the raw
  // message. The Russian one below is encoded whole, its ASCII start included.
  EXPECT_EQ(HeaderText("VELMORA: receipt"), "VELMORA: receipt");
  // A long Russian subject: several encoded words, none cutting a letter.
  const std::string subject = "VELMORA: квитанция UA3XYZ/P, версия 12, и ещё немного слов для длины";
  const std::string encoded = HeaderText(subject);
  std::string decoded;
  std::size_t at = 0;
  // Takes the encoded words apart one by one. The opening mark is 10 characters long, hence at +
  // 10 for the start of the base64, and base64 has no question mark, so the next "?=" is the end
  // of this word. Text outside the encoded words is not collected, so anything left there would be
  // missing from decoded.
  while ((at = encoded.find("=?UTF-8?B?", at)) != std::string::npos) {
    const std::size_t end = encoded.find("?=", at + 10);
    // The limit of 75 for an encoded word counts both marks, and end points at the closing one, so
    // its two characters are added.
    ASSERT_LE(end - at + 2, 75u);
    const std::optional<std::string> word = FromBase64(encoded.substr(at + 10, end - at - 10));
    ASSERT_TRUE(word);
    // In UTF-8 the bytes inside a letter have the form 10xxxxxx, which the mask 0xC0 turns into
    // 0x80. A word may begin with D0, the first byte of a Cyrillic letter, but not with the byte
    // after it: mail readers decode each word by itself, and half a letter would show as damage.
    EXPECT_NE(static_cast<unsigned char>(word->front()) & 0xC0, 0x80) << "a word starts inside a letter";
    decoded += *word;
    at = end;
  }
  EXPECT_EQ(decoded, subject);
  // The two dates cover a leap day in a century year and a day of one digit, which is written
  // without a leading zero.
  EXPECT_EQ(MailDate(DateTime::FromCivil(2000, 2, 29, 0, 0, 0)), "Tue, 29 Feb 2000 00:00:00 +0000");
  EXPECT_EQ(MailDate(DateTime::FromCivil(2012, 3, 5, 23, 59, 59)), "Mon, 5 Mar 2012 23:59:59 +0000");
}

// A relay that answers as the test says, and keeps what it was sent.
class FakeRelay final : public MailTransport {
 public:
  // Takes the next scripted answer, or accepts the mail when none is left, so a test scripts just
  // the failures it wants. The result's fields are sent, refused for good, and the error text. A
  // refused mail counts in tries but is not kept in sent. The lock is there because a started
  // ReceiptMailer calls this from its own thread.
  MailSendResult Send(const std::string& from, const std::string& to, const std::string& message) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    MailSendResult result{true, false, ""};
    if (!answers.empty()) {
      result = answers.front();
      answers.pop_front();
    }
    if (result.sent) sent.push_back({from, to, message});
    ++tries;
    return result;
  }
  struct Sent {
    std::string from, to, message;
  };
  // Used from the front and removed one by one. Assigning a new list replaces whatever an earlier
  // step left over.
  std::deque<MailSendResult> answers;
  std::vector<Sent> sent;
  int tries = 0;
  std::mutex mutex_;
};

// The form key decides what the store sees: the same key again for a call is the same form sent
// twice, and another key is a new version. It feeds the hash too, so different forms have
// different hashes. Under another call the same key still makes an entry of its own, which the
// hourly test uses. An empty mailTo queues no receipt.
NewEntry EntryOf(const std::string& call, const std::string& formKey, const std::string& mailTo) {
  NewEntry entry;
  entry.facts.call = call;
  entry.facts.category = "A-CW";
  entry.facts.sha256 = Sha256Hex(formKey);
  entry.facts.logFormat = "Cabrillo";
  entry.original = entry.cabrillo = "START-OF-LOG: 3.0\r\nCALLSIGN: " + call + "\r\nEND-OF-LOG:\r\n";
  entry.formKey = formKey;
  entry.mailTo = mailTo;
  entry.mailLanguage = "ru";
  return entry;
}

// Gives each test a database of its own, both stores on it, a scripted relay and a mailer whose
// clock is now_. The mailer is not started here: tests call RunOnce themselves, so sending happens
// at a known moment on the test's own thread.
class ReceiptMailerTest : public ::testing::TestWithParam<DatabaseEngine> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    // Skipping returns from SetUp at once and the test body is not run, so the stores and the
    // mailer, still null at this point, are not touched.
    if (database_->skipReason()) GTEST_SKIP() << *database_->skipReason();
    entries_ = EntryStore::Open(database_->address(), 2);
    mails_ = MailStore::Open(database_->address(), 2);
    now_ = DateTime::FromCivil(2026, 12, 13, 10, 0, 0);
    // The settings after the sender's address are the public address, here empty, the first wait
    // of 60 seconds after a failure, 4 attempts in all, and 5 seconds between polls of the thread.
    // The retry tests compute their times from the 60 and the 4.
    mailer_ = std::make_unique<ReceiptMailer>(*mails_, *entries_, relay_,
                                              MailerSettings{"robot@velmora.example", "", 60, 4, 5},
                                              [this] { return now_; });
  }

  // The clock counts in days, so seconds are divided by 86400. No test has to wait an hour for
  // real.
  void Later(int seconds) { now_.days += seconds / 86400.0; }

  // Members are destroyed from the last to the first: the mailer goes before the relay and the
  // stores it was built on, and the test database goes last, after the stores that have it open.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<EntryStore> entries_;
  std::unique_ptr<MailStore> mails_;
  FakeRelay relay_;
  DateTime now_;
  std::unique_ptr<ReceiptMailer> mailer_;
};

TEST_P(ReceiptMailerTest, EachNewVersionWithAnAddressIsSentOnce) {
  const StoredEntry first = entries_->Store(EntryOf("UA3XYZ", "form-1", "ua3xyz@example.org"), "2026-12-13 10:00:00");
  entries_->Store(EntryOf("UA3XYZ", "form-1", "ua3xyz@example.org"), "2026-12-13 10:00:05");  // the same form again
  entries_->Store(EntryOf("RA1AA", "form-2", ""), "2026-12-13 10:00:06");                      // no address
  // RunOnce returns the number of mails it took up, whether or not they were sent. One is right
  // here: the repeated form made no new version, and the entry without an address queued nothing.
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  EXPECT_EQ(mailer_->RunOnce(), 0u) << "sent once";
  ASSERT_EQ(relay_.sent.size(), 1u);
  EXPECT_EQ(relay_.sent[0].from, "robot@velmora.example");
  EXPECT_EQ(relay_.sent[0].to, "ua3xyz@example.org");
  EXPECT_TRUE(Has(BodyOf(relay_.sent[0].message), first.receiptCode));
  EXPECT_TRUE(Has(BodyOf(relay_.sent[0].message), "Код квитанции")) << "in the language of the upload";
  const std::vector<ReceiptMail> all = mails_->All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].state, "sent");
  EXPECT_EQ(all[0].attempts, 1);
  // The time of sending comes from the mailer's clock, still at 10:00:00. The mail was stored for
  // that same second, so a mail is due when its time is reached, not just once it has passed.
  EXPECT_EQ(all[0].sentUtc, "2026-12-13 10:00:00");
  EXPECT_EQ(all[0].call, "UA3XYZ");
  EXPECT_EQ(all[0].version, 1);
  // A corrected log is a new version, with its own receipt by e-mail.
  entries_->Store(EntryOf("UA3XYZ", "form-3", "ua3xyz@example.org"), "2026-12-13 10:02:00");
  // Brings the clock from 10:00:00 to 10:02:00, the time the new version was stored with. Before
  // that its mail would not be due.
  Later(120);
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  EXPECT_EQ(relay_.sent.size(), 2u);
}

TEST_P(ReceiptMailerTest, ANewVersionFromAnotherAddressIsToldToThePreviousOneInItsLanguage) {
  NewEntry owner = EntryOf("UA3XYZ", "form-1", "owner@example.org");
  owner.facts.email = "owner@example.org";
  owner.facts.language = "ru";
  entries_->Store(owner, "2026-12-13 10:00:00");
  // This version has no address of its own to write to, so the one mail it can cause is the note.
  // Its language is set to English, unlike the owner's, to show that the note follows the version
  // whose address it goes to.
  NewEntry other = EntryOf("UA3XYZ", "form-2", "");
  other.facts.email = "";  // gave none at all: still another than the owner's
  other.facts.language = "en";
  // The note has to be asked for on the entry. The third upload below leaves this at its default
  // and queues nothing, although its address is again a different one.
  other.tellPreviousAddress = true;
  const StoredEntry second = entries_->Store(other, "2026-12-13 10:05:00");
  Later(300);
  EXPECT_EQ(mailer_->RunOnce(), 2u);
  ASSERT_EQ(relay_.sent.size(), 2u);
  // The first version's receipt, and the note of the second.
  const FakeRelay::Sent& note = Has(BodyOf(relay_.sent[0].message), second.receiptCode) ? relay_.sent[0] : relay_.sent[1];
  EXPECT_EQ(note.to, "owner@example.org");
  const std::string body = BodyOf(note.message);
  EXPECT_TRUE(Has(body, "Получена новая версия отчёта UA3XYZ")) << body;
  EXPECT_TRUE(Has(body, second.receiptCode));
  EXPECT_TRUE(Has(body, second.sha256));
  EXPECT_TRUE(Has(body, "2026-12-13 10:05:00"));
  const std::vector<ReceiptMail> all = mails_->All();
  ASSERT_EQ(all.size(), 2u);
  // All() lists the newest mail first. The note's id is the new version's receipt code with a
  // suffix, which keeps it apart from a receipt for the same version.
  EXPECT_EQ(all[0].mailId, second.receiptCode + kNewVersionSuffix);
  EXPECT_EQ(all[0].kind, "new-version");
  // Without mail the store queues no note, whatever the addresses.
  NewEntry quiet = EntryOf("UA3XYZ", "form-3", "");
  quiet.facts.email = "third@example.org";
  entries_->Store(quiet, "2026-12-13 10:06:00");
  EXPECT_EQ(mails_->All().size(), 2u);
}

TEST_P(ReceiptMailerTest, NoAddressGetsMoreThanItsShareAnHourAndNoMailIsDropped) {
  const int uploads = kMailsPerAddressHour + 3;
  // Every upload is under a call of its own, so each is a first version with its own receipt, and
  // the address is the one thing they share. The limit is therefore counted by address and not by
  // call.
  for (int call = 0; call < uploads; ++call) {
    entries_->Store(EntryOf("UA3X" + std::string(1, static_cast<char>('A' + call)), "form", "victim@example.org"),
                    "2026-12-13 10:00:00");
  }
  entries_->Store(EntryOf("RA1AA", "form", "other@example.org"), "2026-12-13 10:00:00");
  // The share of the busy address goes out, and one mail to the other address, although that one
  // was stored last. Mails over the share are put aside as held and do not block those behind
  // them.
  EXPECT_EQ(mailer_->RunOnce(), static_cast<std::size_t>(kMailsPerAddressHour) + 1) << "the other address is not held";
  int held = 0;
  for (const ReceiptMail& mail : mails_->All()) {
    if (mail.state == "held") {
      ++held;
      EXPECT_EQ(mail.nextAttemptUtc, "2026-12-13 11:00:00") << "when the first of the hour's mails is an hour old";
    }
  }
  EXPECT_EQ(held, 3);
  Later(30 * 60);
  EXPECT_EQ(mailer_->RunOnce(), 0u) << "still within the hour";
  // The clock is now at exactly 11:00:00. The first mails went at 10:00:00 and no longer count
  // against the hour once they are a full hour old, so the three held ones are free to go.
  Later(30 * 60);
  EXPECT_EQ(mailer_->RunOnce(), 3u);
  std::size_t sent = 0;
  for (const ReceiptMail& mail : mails_->All()) sent += mail.state == "sent" ? 1 : 0;
  EXPECT_EQ(sent, static_cast<std::size_t>(uploads) + 1) << "every mail went in the end";
  EXPECT_EQ(relay_.sent.size(), static_cast<std::size_t>(uploads) + 1);
}

TEST_P(ReceiptMailerTest, AResultsMailGoesOutWithItsFactsAndDamagedFactsFailIt) {
  const StoredEntry entry = entries_->Store(EntryOf("UA3XYZ", "form-1", ""), "2026-12-13 10:00:00");
  const std::string facts = R"({"call": "UA3XYZ", "category": "A-CW", "categoryPlace": 1, "categoryEntrants": 3,)"
                            R"( "overallPlace": 2, "overallEntrants": 9, "claimed": 10, "score": 9,)"
                            R"( "report": "/report/abc", "certificate": "/results/certificate/UA3XYZ.pdf"})";
  // Queued straight into the mail store, with ids made of the receipt code and a suffix of their
  // own. The entry has no address, so these two are the only mails. The second one's facts are a
  // lone brace, which is no complete JSON.
  mails_->QueueResults({{entry.receiptCode + "-F1", "final", entry.receiptCode, "ua3xyz@example.org", "ru", facts},
                        {entry.receiptCode + "-F2", "final", entry.receiptCode, "other@example.org", "en", "{"}},
                       "2026-12-13 10:00:00");
  // Both mails count as taken up, but the relay sees one. Damaged facts are found while the
  // message is built, before anything is sent, and the mail is failed at once instead of being
  // tried again.
  EXPECT_EQ(mailer_->RunOnce(), 2u);
  ASSERT_EQ(relay_.sent.size(), 1u);
  EXPECT_EQ(relay_.sent[0].to, "ua3xyz@example.org");
  EXPECT_TRUE(Has(BodyOf(relay_.sent[0].message), "Место в категории A-CW: 1 из 3"));
  for (const ReceiptMail& mail : mails_->All()) {
    if (mail.mailId.ends_with("-F1")) {
      EXPECT_EQ(mail.state, "sent");
    }
    if (mail.mailId.ends_with("-F2")) {
      EXPECT_EQ(mail.state, "failed");
      EXPECT_EQ(mail.lastError, "the mail's facts are damaged");
    }
  }
}

TEST_P(ReceiptMailerTest, AFailedSendIsTriedAgainLaterAndARefusalForGoodIsFailed) {
  entries_->Store(EntryOf("UA3XYZ", "form-1", "ua3xyz@example.org"), "2026-12-13 10:00:00");
  // Two failures that may pass, since their second field is false. The third attempt finds the
  // list empty and succeeds. The times run 10:00:00, then 10:01:00 after a wait of 60 seconds,
  // then 10:03:00 after 120.
  relay_.answers = {{false, false, "SMTP: Couldn't connect to server"}, {false, false, "SMTP: Timeout was reached"}};
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  ReceiptMail mail = mails_->All().at(0);
  EXPECT_EQ(mail.state, "waiting");
  EXPECT_EQ(mail.attempts, 1);
  EXPECT_EQ(mail.lastError, "SMTP: Couldn't connect to server");
  EXPECT_EQ(mail.nextAttemptUtc, "2026-12-13 10:01:00");
  Later(59);
  EXPECT_EQ(mailer_->RunOnce(), 0u) << "not before its time";
  Later(1);
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  EXPECT_EQ(mails_->All().at(0).nextAttemptUtc, "2026-12-13 10:03:00") << "twice the wait after the second";
  Later(120);
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  mail = mails_->All().at(0);
  EXPECT_EQ(mail.state, "sent");
  EXPECT_EQ(mail.attempts, 3);
  // Success clears the error of the earlier attempts, while the count of attempts keeps them.
  EXPECT_EQ(mail.lastError, "");

  // The relay's 5xx: no point in trying again.
  entries_->Store(EntryOf("RA1AA", "form-2", "nobody@example.org"), "2026-12-13 10:05:00");
  relay_.answers = {{false, true, "SMTP: Failed sending data (the relay answered 550)"}};
  Later(120);
  // The second field of the answer is true, so one attempt is enough to fail the mail although
  // four are allowed. The next RunOnce finds nothing to do.
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  mail = mails_->All().at(0);
  EXPECT_EQ(mail.call, "RA1AA");
  EXPECT_EQ(mail.state, "failed");
  EXPECT_EQ(mailer_->RunOnce(), 0u);
  // Until the committee sends it again.
  EXPECT_TRUE(mails_->SendAgain(mail.receiptCode, "2026-12-13 10:05:00"));
  EXPECT_FALSE(mails_->SendAgain("NONE-SUCH-CODE", "2026-12-13 10:06:00"));
  // SendAgain was given 10:05:00, which is where the clock stands, so the mail is due at once. The
  // relay's list is empty again and it accepts. An unknown receipt code changes nothing and
  // returns false.
  EXPECT_EQ(mailer_->RunOnce(), 1u);
  EXPECT_EQ(mails_->All().at(0).state, "sent");
}

TEST_P(ReceiptMailerTest, AttemptsRunOutAndTheWaitGrowsToAnHour) {
  entries_->Store(EntryOf("UA3XYZ", "form-1", "ua3xyz@example.org"), "2026-12-13 10:00:00");
  relay_.answers.assign(10, {false, false, "SMTP: down"});
  for (int attempt = 1; attempt <= 4; ++attempt) {
    EXPECT_EQ(mailer_->RunOnce(), 1u) << attempt;
    // An hour is longer than the waits between these attempts, so each turn of the loop finds the
    // mail due. Ten failures are scripted, and tries stays at 4 because a failed mail is not taken
    // up again.
    Later(3600);
  }
  EXPECT_EQ(mails_->All().at(0).state, "failed") << "four attempts allowed";
  EXPECT_EQ(mails_->All().at(0).attempts, 4);
  EXPECT_EQ(relay_.tries, 4);
  // The wait doubles from 60 seconds and stops at an hour: the seventh would be 60 * 64 = 3840 and
  // is cut to 3600. RetryDelay depends on the number alone, so it can be asked beyond the four
  // attempts allowed here.
  const int waits[] = {60, 120, 240, 480, 960, 1920, 3600, 3600};
  for (int attempt = 1; attempt <= 8; ++attempt) EXPECT_EQ(mailer_->RetryDelay(attempt), waits[attempt - 1]);
}

TEST_P(ReceiptMailerTest, AClaimedMailIsNotTakenByASecondSenderUntilItsLeaseEnds) {
  const StoredEntry entry = entries_->Store(EntryOf("UA3XYZ", "form-1", "ua3xyz@example.org"), "2026-12-13 10:00:00");
  // A second store on the same database stands for a second sender. The claim has to be kept in
  // the database to hold between the two; one remembered inside a MailStore would not be seen by
  // the other.
  auto other = MailStore::Open(database_->address(), 1);
  // The arguments are the time now, the end of the lease and the most mails to take. The lease
  // ends at 10:10:00, and a claim at exactly that second succeeds, so a mail is not lost with the
  // sender that had it.
  EXPECT_EQ(mails_->Claim("2026-12-13 10:00:00", "2026-12-13 10:10:00", 10).size(), 1u);
  EXPECT_TRUE(other->Claim("2026-12-13 10:00:01", "2026-12-13 10:10:01", 10).empty());
  // The first sender died mid-send: once the lease ends the mail is due again.
  const std::vector<ReceiptMail> again = other->Claim("2026-12-13 10:10:00", "2026-12-13 10:20:00", 10);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].receiptCode, entry.receiptCode);
}

TEST_P(ReceiptMailerTest, TheThreadSendsWhenWokenAndStopsPromptly) {
  entries_->Store(EntryOf("UA3XYZ", "form-1", "ua3xyz@example.org"), "2026-12-13 10:00:00");
  // A mailer of its own with 600 seconds between polls, so that waiting for the next poll cannot
  // make the test pass. Its thread reads now_, which is a plain value, so the clock must not be
  // moved while this mailer runs.
  ReceiptMailer mailer(*mails_, *entries_, relay_, MailerSettings{"robot@velmora.example", "", 60, 4, 600},
                       [this] { return now_; });
  mailer.Start();
  mailer.Wake();
  // Looks for the result for up to 500 * 10 ms, about five seconds, and goes on as soon as the
  // mail is sent.
  for (int wait = 0; wait < 500 && mails_->All().at(0).state != "sent"; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(mails_->All().at(0).state, "sent");
  mailer.Stop();  // returns although the next poll is ten minutes off
  SUCCEED();
}

// The upload's side: an address from the form or the log's header queues
// the receipt; anything else is said on the answer and queues nothing.
TEST_P(ReceiptMailerTest, AnUploadQueuesItsReceiptOnlyForAnAddress) {
  RobotSettings settings;
  settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  // The fixture's clock stands in 2026, long after the contest period, so the deadline is put far
  // ahead to keep submissions open.
  settings.deadline = DateTime::FromCivil(2099, 1, 1, 0, 0, 0);
  settings.mailReceipts = true;
  int woken = 0;
  // Called when an upload has queued mail, where a running mailer would be woken. Counting the
  // calls shows that the repeated file wakes nobody. The counter is declared before the site, so
  // it outlives the callback that refers to it.
  settings.mailQueued = [&woken] { ++woken; };
  RobotSite site(settings, *entries_, testing::InstalledCountries(), nullptr, [this] { return now_; });
  auto log = [](const std::string& email) {
    return "START-OF-LOG: 3.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\nEMAIL: " + email +
           "\r\nQSO:  3584 CW 2012-03-05 0803 UA3XYZ        599 002    UB0RNA        599 355\r\nEND-OF-LOG:\r\n";
  };
  Submission fromHeader{.file = log("ua3xyz@example.org"), .fileName = "ua3xyz.log"};
  Answer answer = site.Submit(fromHeader, SubmitAction::kStore, Reply::kJson, PageLanguage::kEnglish);
  EXPECT_EQ(answer.status, 201);
  EXPECT_TRUE(Has(answer.body, "\"mailTo\": \"ua3xyz@example.org\"")) << answer.body;
  EXPECT_EQ(woken, 1);
  // The same file again: no new version, no second mail.
  answer = site.Submit(fromHeader, SubmitAction::kStore, Reply::kJson, PageLanguage::kEnglish);
  EXPECT_FALSE(Has(answer.body, "mailTo"));
  EXPECT_EQ(woken, 1);
  // The form's address wins over the header's; the page says where it goes.
  Submission fromForm{.file = log("old@example.org") + " ", .fileName = "ua3xyz.log", .email = " new@example.org"};
  answer = site.Submit(fromForm, SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish);
  EXPECT_TRUE(Has(answer.body, "A copy of this receipt goes to <span translate=\"no\">new@example.org</span> by e-mail."))
      << answer.body;
  // Something that is no address: said, not queued, the entry stored all the same.
  Submission noAddress{.file = log("<script>@x") + "  ", .fileName = "ua3xyz.log"};
  answer = site.Submit(noAddress, SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish);
  EXPECT_TRUE(Has(answer.body, "&lt;script&gt;@x")) << "escaped on the page";
  EXPECT_FALSE(Has(answer.body, "<script>@x"));
  // A check only: nothing stored, nothing said about mail.
  Submission checkOnly{.file = log("ua3xyz@example.org") + "\r\n\r\n", .fileName = "ua3xyz.log"};
  answer = site.Submit(checkOnly, SubmitAction::kCheckOnly, Reply::kJson, PageLanguage::kEnglish);
  EXPECT_FALSE(Has(answer.body, "mailTo"));

  // Each version with another address than the one before it is told to
  // the previous address: anyone may upload under any call.
  std::set<std::string> sent;
  for (const ReceiptMail& mail : mails_->All()) sent.insert(mail.kind + " to " + mail.address);
  EXPECT_EQ(sent, (std::set<std::string>{"receipt to ua3xyz@example.org", "receipt to new@example.org",
                                         "new-version to ua3xyz@example.org", "new-version to new@example.org"}));
  EXPECT_EQ(entries_->Versions("UA3XYZ").size(), 3u);
  // The same address in other letters is the same owner: no note.
  Submission sameOwner{.file = log("NEW@Example.org") + "   ", .fileName = "ua3xyz.log"};
  site.Submit(sameOwner, SubmitAction::kStore, Reply::kJson, PageLanguage::kEnglish);
  // Four mails were there before, and this version's own receipt makes five. A note to the
  // previous address would have made it six.
  EXPECT_EQ(mails_->All().size(), 5u) << "its receipt only";
}

// Runs every TEST_P of the fixture once for each engine, with the engine's name in the test's
// name. Where an engine cannot be used, SetUp skips its tests and says why.
INSTANTIATE_TEST_SUITE_P(BothEngines, ReceiptMailerTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora
