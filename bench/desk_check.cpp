// The desk's "check now" beside `velmora check` on the same logs, side by
// side: a simulated contest of N stations stored as entries in a fresh
// SQLite database, and the same entries exported as files. The desk's run
// reads the entries from the database and keeps every file it makes in it;
// the folder's run reads the files and writes the same files into a folder,
// as `velmora check --html` does. Prints both times and their ratio.
//
//   desk_check [--stations 2000] [--qsos 120000] [--rounds 3]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codec/sha256.h"
#include "contest/text_encoding.h"
#include "desk/desk_checker.h"
#include "logs/log_file.h"
#include "reports/check_files.h"
#include "simulation/installed_countries.h"
#include "simulation/simulated_contest.h"
#include "store/entry_export.h"

namespace velmora {
namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What `velmora check FOLDER --out OUT --html` does, without the platform layer.
std::size_t CheckFolder(const std::filesystem::path& folder, const std::filesystem::path& out,
                        const CheckOptions& options) {
  std::vector<CheckEntry> entries;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    LogFile log = ReadLog(ReadWhole(file.path()), {"BPSK31", TextEncoding::kCp1251});
    if (log.format != LogFormat::kUnknown) entries.push_back({file.path().filename().string(), std::move(log)});
  }
  const CheckResult result = CheckContest(std::move(entries), testing::InstalledCountries(), options);
  std::filesystem::create_directories(out);
  for (const CheckFile& file : CheckFiles(result, testing::InstalledCountries(), true, PageLanguage::kEnglish)) {
    std::ofstream(out / file.name, std::ios::binary) << file.bytes;
  }
  return result.logs.size();
}

int Main(int argc, char** argv) {
  std::size_t stations = 2000, qsos = 120000;
  int rounds = 3;
  for (int at = 1; at + 1 < argc; at += 2) {
    const std::string option = argv[at];
    const auto value = static_cast<std::size_t>(std::strtoul(argv[at + 1], nullptr, 10));
    if (option == "--stations") stations = value;
    if (option == "--qsos") qsos = value;
    if (option == "--rounds") rounds = static_cast<int>(value);
  }
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "velmora-desk-check-bench";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);

  const testing::SimulatedContest contest =
      testing::SimulateContest({.stations = stations, .qsos = qsos, .seed = 2012, .rates = {}});
  auto entries = EntryStore::Open((work / "robot.sqlite").string(), 2);
  auto rulings = RulingStore::Open((work / "robot.sqlite").string(), 1);
  auto runs = RunStore::Open((work / "robot.sqlite").string(), 1);
  auto appeals = AppealStore::Open((work / "robot.sqlite").string(), 1);
  std::size_t stored = 0;
  for (const testing::SimulatedLog& log : contest.logs) {
    if (log.file.ends_with(".adi")) continue;  // the desk checks Cabrillo entries: the robot composes them
    NewEntry entry;
    entry.facts.call = log.call;
    entry.facts.category = "A-MIX";
    entry.facts.sha256 = Sha256Hex(log.text);
    entry.facts.logFormat = "Cabrillo";
    entry.original = log.text;
    entry.cabrillo = log.text;
    entry.formKey = entry.facts.sha256;
    entries->Store(entry, "2012-03-10 10:00:00");
    ++stored;
  }
  ExportEntries(*entries, *rulings, (work / "export").string());

  CheckOptions options;
  options.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  options.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  DeskChecker desk(*entries, *rulings, *runs, *appeals, testing::InstalledCountries(), options, "BPSK31",
                   [] { return DateTime::FromCivil(2012, 3, 20, 10, 0, 0); });
  double bestDesk = 1e9, bestFolder = 1e9;
  std::size_t checkedDesk = 0, checkedFolder = 0;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    checkedFolder = CheckFolder(work / "export" / "logs", work / ("out-" + std::to_string(round)), options);
    bestFolder = std::min(bestFolder, Seconds(start));
    start = std::chrono::steady_clock::now();
    checkedDesk = static_cast<std::size_t>(desk.Run("bench-" + std::to_string(round), "bench").logs);
    bestDesk = std::min(bestDesk, Seconds(start));
  }
  std::printf("%zu entries stored, %zu QSO lines in the contest\n", stored, contest.qsoLines);
  std::printf("velmora check on the folder: %zu logs in %.2f s (best of %d)\n", checkedFolder, bestFolder, rounds);
  std::printf("desk check from the database: %zu logs in %.2f s (best of %d)\n", checkedDesk, bestDesk, rounds);
  std::printf("ratio desk / folder: %.2f\n", bestDesk / bestFolder);
  std::filesystem::remove_all(work);
  return checkedDesk == checkedFolder ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) { return velmora::Main(argc, argv); }
