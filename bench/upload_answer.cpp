// The robot's answer to an upload beside `velmora score` on the same log:
// logs of repeated QSO lines (every line after the first a warning), a
// series of sizes up to the size limit, each answered as a page and as JSON
// over HTTP on loopback, with and without gzip. The answer's time is what a
// client waits for, from the first byte sent to the last received. Beside
// it, `velmora score` run on the same file as a command (its text report for
// the page, --json for the JSON answer), and each answer's ratio to it.
//
//   upload_answer --velmora build/linux/bin/velmora [--rounds 3]
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "http/robot_server.h"
#include "simulation/installed_countries.h"
#include "site/robot_site.h"
#include "tests/robot/test_database.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A Cabrillo log of `lines` times one QSO: each after the first the same QSO twice.
std::string RepeatedLog(std::size_t lines) {
  std::string log = "START-OF-LOG: 3.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\n";
  for (std::size_t at = 0; at < lines; ++at) {
    log += "QSO:  3510 CW 2012-03-05 0810 UA3XYZ        599 001    UA3ABC        599 017\r\n";
  }
  return log + "END-OF-LOG:\r\n";
}

template <typename Work>
double Best(int rounds, Work work) {
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, Seconds(start));
  }
  return best;
}

int Main(int argc, char** argv) {
  int rounds = 3;
  std::string velmora;
  for (int at = 1; at + 1 < argc; at += 2) {
    if (std::string(argv[at]) == "--rounds") rounds = std::max(1, std::atoi(argv[at + 1]));
    if (std::string(argv[at]) == "--velmora") velmora = argv[at + 1];
  }
  if (velmora.empty()) {
    std::fprintf(stderr, "upload_answer --velmora PATH-OF-VELMORA [--rounds N]\n");
    return 2;
  }
  const std::string logPath = std::filesystem::temp_directory_path() / "upload_answer_bench.log";
  constexpr std::size_t kLimit = 5 * 1024 * 1024;
  testing::TestDatabase database(DatabaseEngine::kSqlite);
  auto store = EntryStore::Open(database.address(), 2);
  RobotSettings settings;
  settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  settings.deadline = DateTime::FromCivil(2099, 1, 1, 0, 0, 0);
  settings.sizeLimit = kLimit;
  RobotSite site(settings, *store, testing::InstalledCountries(), nullptr,
                 [] { return DateTime::FromCivil(2012, 3, 10, 9, 0, 0); });
  RobotServer server(site, {.threads = 2});
  const std::optional<int> port = server.Bind("127.0.0.1", 0);
  if (!port) return 1;
  std::thread serving([&] { server.Run(); });
  httplib::Client client("127.0.0.1", *port);
  client.set_read_timeout(600, 0);
  client.set_decompress(false);

  std::printf("%8s %9s %8s %8s | %8s %8s %8s %8s | %6s %6s\n", "lines", "bytes", "score s", "--json s", "page s",
              "page gz", "json s", "json gz", "page x", "json x");
  for (const std::size_t lines : {std::size_t{1000}, std::size_t{10000}, std::size_t{20000}, std::size_t{40000},
                                  std::size_t{60000}}) {
    const std::string log = RepeatedLog(lines);
    if (log.size() > kLimit) break;
    std::ofstream(logPath, std::ios::binary) << log;
    auto command = [&](const char* more) {
      const std::string line = velmora + " score " + more + " " + logPath +
                               " --start \"2012-03-05 08:00\" --end \"2012-03-06 08:00\" > /dev/null";
      return Best(rounds, [&] {
        if (std::system(line.c_str()) != 0) std::abort();
      });
    };
    const double score = command(""), scoreJson = command("--json");
    double answers[4] = {};
    int column = 0;
    for (const char* path : {"/submit", "/submit.json"}) {
      for (const bool gzip : {false, true}) {
        const httplib::MultipartFormDataItems form = {{"log", log, "log.cbr", "text/plain"}, {"action", "check", "", ""}};
        httplib::Headers headers;
        if (gzip) headers.emplace("Accept-Encoding", "gzip");
        answers[column++] = Best(rounds, [&] {
          const httplib::Result result = client.Post(path, headers, form);
          if (!result || result->body.empty()) std::abort();
        });
      }
    }
    std::printf("%8zu %9zu %8.3f %8.3f | %8.3f %8.3f %8.3f %8.3f | %6.2f %6.2f\n", lines, log.size(), score, scoreJson,
                answers[0], answers[1], answers[2], answers[3], std::max(answers[0], answers[1]) / score,
                std::max(answers[2], answers[3]) / scoreJson);
  }
  server.Stop();
  serving.join();
  std::filesystem::remove(logPath);
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) { return velmora::Main(argc, argv); }
