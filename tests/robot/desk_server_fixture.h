// A desk over real HTTP on one engine: the stores, a robot site whose
// clock the test moves, a member "ivan" with his password, the checker,
// and one stored entry (RA1AA, from a log with awkward texts); with ways to
// sign in and to send the session cookie.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "codec/sha256.h"
#include "desk/desk_site.h"
#include "desk/password.h"
#include "http/robot_server.h"
#include "simulation/installed_countries.h"
#include "simulation/simulated_contest.h"
#include "site/robot_site.h"
#include "store/appeal_store.h"
#include "store/mail_store.h"
#include "store/member_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"
#include "tests/robot/test_database.h"

namespace velmora {

// Every byte value, CR LF and Windows-1251 letters: an original as it may come.
inline std::string AwkwardLog() {
  std::string bytes = "<CALL:6>RA1AA \xC8\xE2\xE0\xED\r\n";
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

class DeskServerTest : public ::testing::TestWithParam<DatabaseEngine> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing::TestDatabase>(GetParam());
    if (database_->skipReason()) GTEST_SKIP() << *database_->skipReason();
    store_ = EntryStore::Open(database_->address(), 4);
    members_ = MemberStore::Open(database_->address(), 4);
    rulings_ = RulingStore::Open(database_->address(), 2);
    runs_ = RunStore::Open(database_->address(), 2);
    mails_ = MailStore::Open(database_->address(), 2);
    appeals_ = AppealStore::Open(database_->address(), 2);
    ASSERT_TRUE(members_->AddMember("ivan", HashPassword("the committee's secret"), "2012-03-01 10:00:00"));
    RobotSettings settings;
    settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
    settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
    settings.deadline = DateTime::FromCivil(2012, 3, 20, 12, 0, 0);
    settings.createdBy = "velmora test";
    settings.resultsPublished = [this] { return runs_->Published().has_value(); };
    now_ = DateTime::FromCivil(2012, 3, 10, 9, 0, 0).days;
    AdjustSettings(settings);
    site_ = std::make_unique<RobotSite>(settings, *store_, testing::InstalledCountries(), nullptr,
                                        [this] { return DateTime{now_.load(), DateTimeStatus::kValid, 0}; });
    CheckOptions options;
    options.period = settings.period;
    checker_ = std::make_unique<DeskChecker>(*store_, *rulings_, *runs_, *appeals_, testing::InstalledCountries(),
                                             options, "BPSK31",
                                             [this] { return DateTime{now_.load(), DateTimeStatus::kValid, 0}; });
    desk_ = std::make_unique<DeskSite>(*site_, Stores(), *checker_, limiter_, appealLimiter_);
    StartServer(ServerLimits{.threads = 4});
    NewEntry entry;
    entry.facts.call = "RA1AA";
    entry.facts.category = "A-CW";
    entry.facts.sha256 = Sha256Hex(AwkwardLog());
    entry.facts.fileName = "../../etc/ra1aa\".adi";
    entry.facts.logFormat = "ADIF";
    entry.facts.warnings = 2;
    entry.original = AwkwardLog();
    entry.cabrillo = "START-OF-LOG: 2.0\r\nCALLSIGN: RA1AA\r\nCATEGORY: A-CW\r\nEND-OF-LOG:\r\n";
    entry.formKey = "form";
    entry.mailTo = "ra1aa@example.org";
    entry.mailLanguage = "en";
    stored_ = store_->Store(entry, "2012-03-10 08:00:00");
  }

  void TearDown() override { StopServer(); }

  // A simulated contest stored as its entrants uploaded it (category
  // A-CW), each accepted entry given to `each` first with the log's index
  // (to give it an address or a language); the stored versions by call.
  std::map<std::string, StoredEntry> StoreContest(
      const testing::SimulatedContest& contest,
      const std::function<void(std::size_t, NewEntry&)>& each = [](std::size_t, NewEntry&) {}) {
    std::map<std::string, StoredEntry> stored;
    for (std::size_t at = 0; at < contest.logs.size(); ++at) {
      Submission submission;
      submission.file = contest.logs[at].text;
      submission.fileName = contest.logs[at].file;
      submission.category = "A-CW";
      SubmissionCheck check = site_->Check(submission);
      if (!check.Accepted()) continue;
      each(at, check.entry);
      const StoredEntry entry = store_->Store(check.entry, "2012-03-10 08:30:00");
      stored.emplace(entry.call, entry);
    }
    return stored;
  }

  // What a test changes of the robot's settings before it starts.
  virtual void AdjustSettings(RobotSettings& /*settings*/) {}

  void StartServer(ServerLimits limits) {
    server_ = std::make_unique<RobotServer>(*site_, std::move(limits), desk_.get());
    const std::optional<int> port = server_->Bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    serving_ = std::thread([this] { server_->Run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", *port);
    client_->set_read_timeout(30, 0);
    for (int attempt = 0; attempt < 200 && !client_->Get("/received.json"); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void StopServer() {
    if (server_) server_->Stop();
    if (serving_.joinable()) serving_.join();
  }

  // The same desk behind nginx on this machine, whose headers it believes.
  void StartBehindTrustedProxy() {
    StopServer();
    StartServer(ServerLimits{.threads = 4, .trustedProxies = {"127.0.0.1"}});
  }

  httplib::Result SignIn(const std::string& password, const httplib::Headers& headers = {}) {
    return client_->Post("/desk/sign-in", headers, httplib::Params{{"name", "ivan"}, {"password", password}});
  }

  // Signs in; the session cookie's value, and the page's CSRF token.
  std::pair<std::string, std::string> Session() {
    const httplib::Result signedIn = SignIn("the committee's secret");
    EXPECT_TRUE(signedIn && signedIn->status == 303);
    if (!signedIn) return {};
    const std::string cookie = signedIn->get_header_value("Set-Cookie");
    const std::string token = cookie.substr(cookie.find('=') + 1, 64);
    const httplib::Result page = client_->Get("/desk", {{"Cookie", std::string(kSessionCookie) + "=" + token}});
    const std::string marker = "name=\"csrf\" value=\"";
    const std::size_t at = page ? page->body.find(marker) : std::string::npos;
    EXPECT_NE(at, std::string::npos);
    return {token, at == std::string::npos ? "" : page->body.substr(at + marker.size(), 64)};
  }

  static httplib::Headers WithCookie(const std::string& token) {
    return {{"Cookie", "theme=dark; " + std::string(kSessionCookie) + "=" + token}};
  }

  std::unique_ptr<testing::TestDatabase> database_;
  std::unique_ptr<EntryStore> store_;
  std::unique_ptr<MemberStore> members_;
  std::unique_ptr<RulingStore> rulings_;
  std::unique_ptr<RunStore> runs_;
  std::unique_ptr<MailStore> mails_;
  std::unique_ptr<AppealStore> appeals_;
  std::unique_ptr<DeskChecker> checker_;
  AttemptLimiter limiter_;
  AttemptLimiter appealLimiter_{kAppealsPerAddressHour, 3600};
  std::atomic<double> now_{0.0};
  std::unique_ptr<RobotSite> site_;
  std::unique_ptr<DeskSite> desk_;
  std::unique_ptr<RobotServer> server_;

  DeskStores Stores() { return {*store_, *members_, *rulings_, *runs_, *mails_, *appeals_}; }
  std::thread serving_;
  std::unique_ptr<httplib::Client> client_;
  StoredEntry stored_;
};

}  // namespace velmora
