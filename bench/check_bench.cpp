// The committee's cross-check on simulated contests of 10 %, 30 % and 100 %
// of 2,000 logs and 1,000,000 QSO lines: checked end to end (read, match,
// classify, score, the reports and results as bytes), beside only reading
// and parsing the same logs, and the heap it holds per QSO line.
//
//   check_bench --benchmark_filter=/100
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>

#include "simulation/installed_countries.h"
#include "simulation/simulated_contest.h"
#include "scoring/check.h"
#include "reports/check_output.h"

namespace velmora::bench {
namespace {

using testing::SimulateContest;
using testing::SimulatedContest;

// 2,000 logs (of 2,222 stations, a tenth without a log) with 1,000,000 QSO
// lines in all at 100 %.
const SimulatedContest& Contest(std::int64_t percent) {
  static std::map<std::int64_t, SimulatedContest> contests;
  SimulatedContest& contest = contests[percent];
  if (contest.logs.empty()) {
    testing::SimulationSize size;
    size.stations = static_cast<std::size_t>(2222 * percent / 100);
    size.qsos = static_cast<std::size_t>(562000 * percent / 100);
    contest = SimulateContest(size);
  }
  return contest;
}

void BM_ReadLogs(benchmark::State& run) {
  const SimulatedContest& contest = Contest(run.range(0));
  for (auto _ : run) benchmark::DoNotOptimize(testing::ReadSimulatedLogs(contest).size());
  run.counters["logs"] = static_cast<double>(contest.logs.size());
  run.counters["qsos"] = static_cast<double>(contest.qsoLines);
}

void BM_CheckContest(benchmark::State& run) {
  const SimulatedContest& contest = Contest(run.range(0));
  const CountryFile& countries = testing::InstalledCountries();
  std::size_t heapPerQso = 0;
  for (auto _ : run) {
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    const CheckResult result = CheckContest(testing::ReadSimulatedLogs(contest), countries, {});
    std::size_t bytes = ResultsCsv(result).size() + ResultsJson(result).size();
    for (std::size_t at = 0; at < result.logs.size(); ++at) bytes += EntrantReport(result, at).size();
    heapPerQso = (mallinfo2().uordblks + mallinfo2().hblkhd - before) / contest.qsoLines;
    benchmark::DoNotOptimize(bytes);
  }
  run.counters["qsos"] = static_cast<double>(contest.qsoLines);
  run.counters["heap_per_qso"] = static_cast<double>(heapPerQso);
}

BENCHMARK(BM_ReadLogs)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckContest)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
