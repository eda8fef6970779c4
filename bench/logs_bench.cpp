// Reading and scoring logs of other loggers: how fast a generated contest
// log is read as ADIF and as Cabrillo, beside the floor of any reader (one
// memchr pass over the same bytes in memory for the character every record
// is found by), and a 100,000-QSO ADIF log scored end to end.
//
//   logs_bench --benchmark_filter=Adif
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "logs/adif_reader.h"
#include "logs/cabrillo_reader.h"
#include "logs/log_file.h"
#include "simulation/contest_log.h"
#include "simulation/installed_countries.h"
#include "scoring/score.h"
#include "reports/score_page.h"

namespace velmora::bench {
namespace {

using testing::ContestLogAsAdif;
using testing::ContestLogAsCabrillo;
using testing::GenerateContestLog;

const std::string& Adif(std::int64_t qsos) {
  static std::map<std::int64_t, std::string> files;
  std::string& file = files[qsos];
  if (file.empty()) file = ContestLogAsAdif(GenerateContestLog(static_cast<std::size_t>(qsos)), "UA3XYZ");
  return file;
}

const std::string& Cabrillo(std::int64_t qsos) {
  static std::map<std::int64_t, std::string> files;
  std::string& file = files[qsos];
  if (file.empty()) file = ContestLogAsCabrillo(GenerateContestLog(static_cast<std::size_t>(qsos)), "UA3XYZ");
  return file;
}

// Every occurrence of `c`, found with memchr: no reader that looks at each
// record can be faster.
std::size_t CountWithMemchr(const std::string& bytes, char c) {
  std::size_t count = 0;
  for (const char* at = bytes.data(); (at = static_cast<const char*>(std::memchr(at, c, bytes.data() + bytes.size() - at)));
       ++at) {
    ++count;
  }
  return count;
}

void BM_AdifFloor(benchmark::State& run) {
  const std::string& bytes = Adif(run.range(0));
  for (auto _ : run) benchmark::DoNotOptimize(CountWithMemchr(bytes, '<'));
  run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// The reader as `velmora score` uses it: each record handed over and gone.
// (ReadAdif, which keeps every field, costs mostly the memory it fills.)
void BM_ScanAdif(benchmark::State& run) {
  const std::string& bytes = Adif(run.range(0));
  std::vector<AdifField> header;
  std::vector<Phrase> warnings;
  for (auto _ : run) {
    std::size_t fields = 0;
    ScanAdif(bytes, &header, &warnings, [&fields](const AdifRecordView& record) { fields += record.fieldCount; });
    benchmark::DoNotOptimize(fields);
  }
  run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// A Cabrillo reader must find every blank between columns, as an ADIF one
// must find every "<": that is its floor. Finding only the line ends is
// cheaper still, and shown for comparison.
void BM_CabrilloFloor(benchmark::State& run) {
  const std::string& bytes = Cabrillo(run.range(0));
  for (auto _ : run) benchmark::DoNotOptimize(CountWithMemchr(bytes, ' '));
  run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_CabrilloLineEnds(benchmark::State& run) {
  const std::string& bytes = Cabrillo(run.range(0));
  for (auto _ : run) benchmark::DoNotOptimize(CountWithMemchr(bytes, '\n'));
  run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_ReadCabrillo(benchmark::State& run) {
  const std::string& bytes = Cabrillo(run.range(0));
  for (auto _ : run) benchmark::DoNotOptimize(ReadCabrillo(bytes).qsos.size());
  run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// Read, map, look up every country, score and check: what `velmora score`
// does after reading the file, without the output. Heap bytes per QSO at
// the end, the report (with its contest log) still held.
void BM_ScoreAdif(benchmark::State& run) {
  const std::string& bytes = Adif(run.range(0));
  const CountryFile& countries = testing::InstalledCountries();
  std::size_t heapPerQso = 0;
  for (auto _ : run) {
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    const LogFile log = ReadLog(bytes, {});
    const ScoredLog scored = ScoreLog(log, countries, {});
    heapPerQso = (mallinfo2().uordblks + mallinfo2().hblkhd - before) / static_cast<std::size_t>(run.range(0));
    benchmark::DoNotOptimize(scored.report.score);
  }
  run.counters["heap_per_qso"] = static_cast<double>(heapPerQso);
}

// The web page of a scored log (summary, charts, regions grid, checks with
// their lines), from the report; its size in KiB beside the time.
void BM_ScorePage(benchmark::State& run) {
  const LogFile log = ReadLog(Adif(run.range(0)), {});
  const ScoredLog scored = ScoreLog(log, testing::InstalledCountries(), {});
  std::size_t size = 0;
  for (auto _ : run) {
    const std::string page = ScorePage(scored, log, PageLanguage::kEnglish);
    size = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  run.counters["page_kib"] = static_cast<double>(size) / 1024;
}

BENCHMARK(BM_AdifFloor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAdif)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CabrilloFloor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CabrilloLineEnds)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCabrillo)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreAdif)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScorePage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
