// Logs written by other programs (the folder beside the project, with its
// SOURCES.md): every file is read without a crash, each record is counted or
// refused with a reason, and the bands are those the file says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "logs/log_file.h"
#include "tests/support/english.h"

namespace velmora {
namespace {

struct Expected {
  std::size_t records = 0;
  std::size_t xQsos = 0;
  std::set<std::string> bands;  // in metres, as the contest names them
};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream stream(row);
  for (std::string cell; std::getline(stream, cell, '|');) {
    const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

// The table of SOURCES.md: | `file` | format | records | X-QSO | bands | ...
std::map<std::string, Expected> ExpectedFacts(const std::filesystem::path& sources) {
  std::map<std::string, Expected> facts;
  std::ifstream in(sources);
  for (std::string row; std::getline(in, row);) {
    const std::vector<std::string> cells = Cells(row);
    if (cells.size() < 6 || cells[1].size() < 3 || cells[1].front() != '`') continue;
    Expected expected;
    expected.records = std::stoul(cells[3]);
    expected.xQsos = std::stoul(cells[4]);
    std::stringstream bands(cells[5]);
    for (std::string band; std::getline(bands, band, ',');) {
      band.erase(0, band.find_first_not_of(' '));
      if (band.size() > 1 && band.back() == 'm' && band.substr(band.size() - 2) != "cm") band.pop_back();
      if (band != "-" && band != "?none" && !band.empty()) expected.bands.insert(band);
    }
    facts[cells[1].substr(1, cells[1].size() - 2)] = expected;
  }
  return facts;
}

TEST(RealLogs, EveryFileIsReadRecordByRecord) {
  const std::filesystem::path folder = VELMORA_REAL_LOGS;
  if (!std::filesystem::exists(folder / "SOURCES.md")) GTEST_SKIP() << "no real logs at " << folder;
  const std::map<std::string, Expected> facts = ExpectedFacts(folder / "SOURCES.md");
  ASSERT_GE(facts.size(), 20u);
  std::size_t records = 0, usable = 0;
  for (const auto& [name, expected] : facts) {
    SCOPED_TRACE(name);
    const LogFile log = ReadLog(ReadWhole(folder / name), {});
    if (expected.records == 0) {
      // Nothing usable: it says so, with a reason for each record it saw.
      for (const LogQso& qso : log.qsos) EXPECT_FALSE(qso.problem.empty()) << qso.number;
      continue;
    }
    ASSERT_NE(log.format, LogFormat::kUnknown) << testing::English(log.error);
    EXPECT_EQ(log.qsos.size(), expected.records);
    EXPECT_EQ(log.xQsos, expected.xQsos);
    std::set<std::string> bands;
    records += log.qsos.size();
    for (const LogQso& qso : log.qsos) {
      if (qso.problem.empty()) ++usable;
      if (!qso.band.empty()) bands.insert(std::string(qso.band));
      if (qso.problem.empty()) {
        EXPECT_FALSE(qso.call.empty()) << qso.number;
        EXPECT_EQ(qso.time.status, DateTimeStatus::kValid) << qso.number;
      }
    }
    EXPECT_EQ(bands, expected.bands);
  }
  std::printf("real logs: %zu files, %zu records, %zu usable\n", facts.size(), records, usable);
}

}  // namespace
}  // namespace velmora
