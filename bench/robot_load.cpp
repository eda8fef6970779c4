// The submission robot under load, over real HTTP on loopback: C clients
// upload N generated logs at once (about 650 QSOs each, every 100th 10,000,
// a quarter of them corrections of an earlier call's log, some sent while
// the first is still under way), then every
// receipt is held to the database: the same SHA-256 stored, each call's
// latest version its last upload, no version twice, no error. It prints
// accepted uploads per second, the p50/p99 time of an upload and the
// server's time for the instant check of a 10,000-QSO log.
//
//   robot_load --engine sqlite|postgresql --uploads 2000 --clients 50
//   (PostgreSQL: VELMORA_TEST_POSTGRES_HOST names the cluster's socket folder)
//
// The tests run it as a check of correctness; its figures are the benchmark's.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "codec/sha256.h"
#include "http/robot_server.h"
#include "simulation/contest_log.h"
#include "simulation/installed_countries.h"
#include "site/robot_site.h"
#include "tests/robot/test_database.h"

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

struct Upload {
  std::string call;
  std::string log;
};

struct UploadOutcome {
  int status = 0;
  std::string receiptCode, sha256;
  int version = 0;
  double milliseconds = 0;
  std::string error;  // of the connection, when no answer came
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "robot_load: %s\n", why.c_str());
  return 1;
}

// N uploads of generated logs: calls in turn, then corrections of earlier ones.
std::vector<Upload> MakeUploads(std::size_t count) {
  const std::size_t calls = count - count / 4;
  const std::vector<std::string> names = velmora::testing::GenerateStationCalls(calls, 7, 60);
  std::vector<Upload> uploads;
  uploads.reserve(count);
  for (std::size_t at = 0; at < count; ++at) {
    const std::size_t call = at < calls ? at : (at * 7919) % calls;
    const std::size_t qsos = at % 100 == 99 ? 10000 : 600 + at % 100;
    const auto seed = static_cast<std::uint32_t>(1000 + at);
    uploads.push_back({names[call], velmora::testing::ContestLogAsAdif(velmora::testing::GenerateContestLog(qsos, seed), names[call])});
  }
  return uploads;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  std::string engineName = "sqlite";
  std::size_t uploadCount = 2000, clients = 50;
  for (int at = 1; at + 1 < argc; at += 2) {
    const std::string option = argv[at], value = argv[at + 1];
    if (option == "--engine") engineName = value;
    else if (option == "--uploads") uploadCount = std::stoul(value);
    else if (option == "--clients") clients = std::stoul(value);
    else return Fail("unknown option " + option);
  }
  if (engineName != "sqlite" && engineName != "postgresql") return Fail("--engine sqlite or postgresql");
  const DatabaseEngine engine = engineName == "sqlite" ? DatabaseEngine::kSqlite : DatabaseEngine::kPostgres;

  velmora::testing::TestDatabase database(engine);
  if (database.skipReason()) {
    std::printf("robot_load: skipped: %s\n", database.skipReason()->c_str());
    return std::getenv("CI") != nullptr ? 1 : 0;
  }
  const std::vector<Upload> uploads = MakeUploads(uploadCount);
  constexpr int kServerThreads = 16;
  std::unique_ptr<EntryStore> store = EntryStore::Open(database.address(), kServerThreads);
  RobotSettings settings;
  settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  settings.deadline = DateTime::FromCivil(2030, 1, 1, 0, 0, 0);
  const CountryFile& countries = velmora::testing::InstalledCountries();
  RobotSite site(settings, *store, countries, nullptr, [] { return DateTime::FromCivil(2012, 3, 10, 9, 0, 0); });

  // The instant check of the largest log, as the server spends it.
  const std::string& largest = uploads.at(std::min<std::size_t>(99, uploads.size() - 1)).log;
  std::vector<double> checkTimes;
  for (int run = 0; run < 5; ++run) {
    const Clock::time_point start = Clock::now();
    const Answer answer = site.Submit({.file = largest, .category = "A-CW"}, SubmitAction::kCheckOnly, Reply::kJson,
                                      PageLanguage::kEnglish);
    checkTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (answer.status != 200) return Fail("the check of the largest log answered " + std::to_string(answer.status));
  }

  RobotServer server(site, {.threads = kServerThreads});
  const std::optional<int> port = server.Bind("127.0.0.1", 0);
  if (!port) return Fail("cannot listen on loopback");
  std::thread serving([&] { server.Run(); });

  std::vector<UploadOutcome> outcomes(uploads.size());
  std::atomic<std::size_t> next{0};
  const Clock::time_point begin = Clock::now();
  std::vector<std::thread> threads;
  for (std::size_t client = 0; client < clients; ++client) {
    threads.emplace_back([&] {
      httplib::Client http("127.0.0.1", *port);
      http.set_read_timeout(120, 0);
      http.set_write_timeout(120, 0);
      for (std::size_t at = next++; at < uploads.size(); at = next++) {
        const Upload& upload = uploads[at];
        const Clock::time_point start = Clock::now();
        httplib::Result result = http.Post(
            "/submit.json", httplib::MultipartFormDataItems{{"log", upload.log, upload.call + ".adi", ""},
                                                            {"category", "A-CW", "", ""},
                                                            {"action", "submit", "", ""}});
        UploadOutcome& outcome = outcomes[at];
        outcome.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!result) {
          outcome.error = httplib::to_string(result.error());
          continue;
        }
        outcome.status = result->status;
        const nlohmann::json json = nlohmann::json::parse(result->body, nullptr, false);
        if (json.is_discarded() || !json.contains("receipt")) continue;
        outcome.receiptCode = json["receipt"]["receiptCode"];
        outcome.sha256 = json["receipt"]["sha256"];
        outcome.version = json["receipt"]["version"];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  server.Stop();
  serving.join();

  // Every receipt against the database.
  int failures = 0;
  // Per call, the upload that got the highest version: two uploads of one
  // call may be under way at once, and the later to commit is the entry.
  std::map<std::string, std::size_t> lastUploadOf;
  std::vector<double> times;
  for (std::size_t at = 0; at < uploads.size(); ++at) {
    const UploadOutcome& outcome = outcomes[at];
    times.push_back(outcome.milliseconds);
    const auto [last, first] = lastUploadOf.emplace(uploads[at].call, at);
    if (!first && outcomes[last->second].version < outcome.version) last->second = at;
    const std::optional<StoredEntry> stored = outcome.receiptCode.empty() ? std::nullopt : store->Receipt(outcome.receiptCode);
    if (outcome.status != 201 || !stored || stored->sha256 != Sha256Hex(uploads[at].log) || stored->sha256 != outcome.sha256 ||
        stored->call != uploads[at].call || store->OriginalBytes(outcome.receiptCode) != uploads[at].log) {
      if (++failures <= 5) {
        std::fprintf(stderr, "upload %zu of %s: status %d %s, receipt \"%s\" does not match\n", at,
                     uploads[at].call.c_str(), outcome.status, outcome.error.c_str(), outcome.receiptCode.c_str());
      }
    }
  }
  const std::vector<StoredEntry> latest = store->Latest();
  if (latest.size() != lastUploadOf.size()) {
    ++failures;
    std::fprintf(stderr, "%zu calls stored, %zu uploaded\n", latest.size(), lastUploadOf.size());
  }
  std::size_t versions = 0;
  for (const StoredEntry& entry : latest) {
    const auto last = lastUploadOf.find(entry.call);
    if (last == lastUploadOf.end() || outcomes[last->second].receiptCode != entry.receiptCode) {
      if (++failures <= 10) std::fprintf(stderr, "%s: the latest version is not the last upload\n", entry.call.c_str());
    }
    const std::vector<StoredEntry> all = store->Versions(entry.call);
    versions += all.size();
    for (std::size_t at = 0; at < all.size(); ++at) {
      if (all[at].version != static_cast<int>(at + 1)) ++failures;
    }
  }
  if (versions != uploads.size()) {
    ++failures;
    std::fprintf(stderr, "%zu versions stored for %zu uploads\n", versions, uploads.size());
  }

  std::printf("robot_load: %s, %zu uploads (%zu calls) by %zu clients in %.1f s: %.0f accepted uploads/s; "
              "upload p50 %.0f ms, p99 %.0f ms; instant check of a 10,000-QSO log %.0f ms (median of 5)\n",
              engineName.c_str(), uploads.size(), lastUploadOf.size(), clients, seconds,
              static_cast<double>(uploads.size()) / seconds, Percentile(times, 0.5), Percentile(times, 0.99),
              Percentile(checkTimes, 0.5));
  if (failures != 0) return Fail(std::to_string(failures) + " receipts or entries do not match");
  return 0;
}
