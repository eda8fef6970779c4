// The mails of a publish to N entrants (10,000 by default): the desk
// publishes a check whose results list N entrants, each with an address, and
// the robot queues one mail each with a report address of its own, in one
// transaction. Prints the time of the publish, and the time an upload's
// receipt takes to be stored while a publish runs beside it.
//
//   publish_mails_bench [--entrants 10000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "codec/sha256.h"
#include "codec/token.h"
#include "desk/desk_checker.h"
#include "desk/desk_site.h"
#include "desk/attempt_limiter.h"
#include "simulation/installed_countries.h"
#include "store/mail_store.h"
#include "store/member_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"

namespace velmora {
namespace {

// Fills a temporary SQLite database with entrants and one finished run that lists them, signs a
// member in, then calls the desk's publish directly, without HTTP. A second thread stores one more
// entry meanwhile, so both writers compete for the same database file. Afterwards the queued mails
// are read back and counted, and the exit code tells whether the publish answered as expected with
// one mail for each entrant. The order matters: entries, run and session must be stored before the
// publish starts.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

NewEntry EntryOf(const std::string& call, std::size_t at) {
  NewEntry entry;
  entry.facts.call = call;
  entry.facts.category = "A-CW";
  entry.original = entry.cabrillo = "START-OF-LOG: 3.0\r\nCALLSIGN: " + call + "\r\nEND-OF-LOG:\r\n";
  entry.facts.sha256 = Sha256Hex(entry.original);
  entry.facts.logFormat = "Cabrillo";
  entry.facts.email = "op" + std::to_string(at) + "@example.org";
  entry.facts.language = at % 2 ? "ru" : "en";
  entry.formKey = entry.facts.sha256;
  return entry;
}

int Main(int argc, char** argv) {
  std::size_t entrants = 10000;
  // Options are read in pairs of name and value; a last name without a value is ignored, and so is
  // an unknown one.
  for (int at = 1; at + 1 < argc; at += 2) {
    if (std::string(argv[at]) == "--entrants") entrants = std::strtoul(argv[at + 1], nullptr, 10);
  }
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "velmora-publish-mails-bench";
  // What a run that was cut short left behind would add its entries and mails to the counts, so
  // the folder starts empty.
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::string database = (work / "robot.sqlite").string();
  auto entries = EntryStore::Open(database, 4);
  auto members = MemberStore::Open(database, 2);
  auto rulings = RulingStore::Open(database, 1);
  auto runs = RunStore::Open(database, 2);
  auto mails = MailStore::Open(database, 2);

  // The entrants and a check's results that list them all.
  nlohmann::json certificates = nlohmann::json::array();
  for (std::size_t at = 0; at < entrants; ++at) {
    // The same call goes into the stored entry and into the certificate facts, which ties a line
    // of the results to its entrant's address.
    const std::string call = "R" + std::to_string(at) + "AA";
    entries->Store(EntryOf(call, at), "2012-03-10 10:00:00");
    certificates.push_back({{"fileBase", call}, {"call", call}, {"category", "A-CW"}, {"categoryPlace", at + 1},
                            {"categoryEntrants", entrants}, {"overallPlace", at + 1}, {"overallEntrants", entrants},
                            {"score", 1000}, {"claimed", 1100}, {"outcomes", {90, 2, 1, 1, 0, 0, 0, 0, 0}}});
  }
  runs->Save({"run-1", "2012-03-20 10:00:00", "2012-03-20 10:01:00", "ivan", "", static_cast<int>(entrants), false},
             {{kCertificateFactsFile, nlohmann::json{{"certificates", certificates}}.dump()}});

  // A fixed clock for the site and the checker. It must lie within the session stored below, 09:00
  // to 21:00 on the same day.
  const DateTime now = DateTime::FromCivil(2012, 3, 21, 10, 0, 0);
  RobotSettings settings;
  settings.deadline = DateTime::FromCivil(2012, 3, 30, 0, 0, 0);
  settings.mailReceipts = true;
  const RobotSite site(settings, *entries, testing::InstalledCountries(), nullptr, [now] { return now; });
  const std::unique_ptr<AppealStore> appeals = AppealStore::Open(database, 1);
  DeskChecker checker(*entries, *rulings, *runs, *appeals, testing::InstalledCountries(), {}, "BPSK31",
                      [now] { return now; });
  AttemptLimiter limiter, appealLimiter;
  const DeskSite desk(site, {*entries, *members, *rulings, *runs, *mails, *appeals}, checker, limiter, appealLimiter);
  const std::string session = RandomToken(), csrf = RandomToken();
  members->AddMember("ivan", "hash", "2012-03-20 10:00:00");
  // The store gets the SHA-256 of the session token, while Publish is handed the token itself; the
  // csrf value must be the same in both places.
  members->StartSession(Sha256Hex(session), {"ivan", csrf}, "2012-03-21 09:00:00", "2012-03-21 21:00:00");

  // An upload stored while the publish queues its mails.
  double uploadSeconds = 0;
  std::thread upload([&] {
    // A head start of 20 ms, so that the publish is likely under way when the upload begins. With
    // few entrants it may already be over.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    // This call is not in the results of run-1, so it does not belong to the mails expected; the
    // index entrants + 1 gives it an address no entrant has.
    entries->Store(EntryOf("UA3LATE", entrants + 1), "2012-03-21 10:00:01");
    uploadSeconds = Seconds(start);
  });
  const auto start = std::chrono::steady_clock::now();
  const Answer published =
      desk.Publish({session, "127.0.0.1", false}, "run-1", {csrf, "preliminary", "2012-04-01 12:00", false},
                   PageLanguage::kEnglish);
  const double publishSeconds = Seconds(start);
  // Joined before uploadSeconds is read, since the other thread writes it without a lock, and
  // before the stores it uses go away.
  upload.join();
  std::size_t queued = 0;
  // Each comparison adds 1 or 0, so only mails of the published kind count.
  for (const ReceiptMail& mail : mails->All()) queued += mail.kind == "preliminary";
  // For example, 10,000 mails in 2 s print as 200 us a mail; with none queued the divisor is 1
  // instead of 0.
  std::printf("publish to %zu entrants: status %d, %zu mails queued in %.2f s (%.0f us a mail)\n", entrants,
              published.status, queued, publishSeconds, 1e6 * publishSeconds / static_cast<double>(queued ? queued : 1));
  std::printf("an upload stored during the publish took %.3f s\n", uploadSeconds);
  std::filesystem::remove_all(work);
  // Success needs the redirect status 303 as well as the full count of mails; the times do not
  // affect the exit code.
  return published.status == 303 && queued == entrants ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) { return velmora::Main(argc, argv); }
