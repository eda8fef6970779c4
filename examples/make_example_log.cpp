// Writes the example log that the README's main command scores: a few
// hundred QSOs of a Velmora contest as ADIF, from the benchmarks' generator
// with a fixed seed, with the mistakes real logs have: round repeats, a QSO
// in a mode outside the contest, one without the received number, a Russian
// call without a region, one after the contest.
//
//   make_example_log > examples/UA3XYZ.adi
//   make_example_log 10000 > big.adi     (a longer log of the same kind)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulation/contest_log.h"

using velmora::testing::LoggedQso;

int main(int argc, char** argv) {
  const long qsos = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 400;
  if (qsos < 400 || qsos > 10'000'000) {
    std::fprintf(stderr, "usage: make_example_log [QSOS], 400 to 10000000 QSOs\n");
    return 2;
  }
  std::vector<LoggedQso> log = velmora::testing::GenerateContestLog(static_cast<std::size_t>(qsos), 73);
  // The same station again a minute later, in the same round unless the
  // round ends in between.
  for (const std::size_t at : {40u, 150u, 260u}) {
    LoggedQso again = log[at];
    again.days += 1.0 / 1440;
    log.insert(log.begin() + static_cast<std::ptrdiff_t>(at) + 1, again);
  }
  log[20].mode = "RTTY";
  log[70].exchRcvd.clear();
  log[90].call = "UA9VAA";  // call area 9, letter V: no region
  LoggedQso late = log.back();
  late.days += 1.0 / 24;
  late.call = "DL5XYZ";
  log.push_back(late);

  const std::string adif = velmora::testing::ContestLogAsAdif(log, "UA3XYZ");
  std::fwrite(adif.data(), 1, adif.size(), stdout);
  return 0;
}
