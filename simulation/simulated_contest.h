// A whole contest played out (fixed seed) as ground truth for the checker:
// stations, the real QSOs between them round by round, and each side's log
// with errors injected at known rates, written as Cabrillo in the plug-in's
// 2.0 form, in 3.0 (BPSK as DG) or as ADIF with times to the second. A few
// stations send logs of four QSOs with a clock hours off; some have a twin
// one character away, worked minutes after a bust of the other's call. For every QSO line of every log the
// generator knows the outcome a perfect checker gives it from the logs sent.
//
//   SimulatedContest contest = SimulateContest({.stations = 200, .qsos = 20000});
//   contest.logs[0].text;       // a Cabrillo file
//   contest.logs[0].expected;   // the outcome of each of its QSO lines
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scoring/check.h"

namespace velmora::testing {

struct SimulationRates {
  double bustedCall = 0.01;      // a side logs the other's call with one character wrong
  double bustedExchange = 0.01;  // a side logs a wrong received number
  double missing = 0.01;         // a side does not log the QSO at all
  double noLog = 0.10;           // a station sends no log
  double wrongClock = 0.03;      // a station's clock is off by hours, or by a few minutes
  double twins = 0.03;           // a station has a twin one neighbour swap away
  int jitterMinutes = 1;         // each side's time differs from the truth by up to this
};

struct SimulationSize {
  std::size_t stations = 200;
  std::size_t qsos = 20000;  // real QSOs, each logged by up to two sides
  std::uint32_t seed = 2012;
  SimulationRates rates;
};

struct SimulatedLog {
  std::string call;
  std::string file;  // "UA3ABC.log" (Cabrillo) or "UA3ABC.adi"
  std::string text;  // the log file
  std::vector<Outcome> expected;  // per QSO line, in the file's order
  std::int32_t clockOffsetMinutes = 0;
};

struct SimulatedContest {
  std::vector<SimulatedLog> logs;  // the logs sent
  std::size_t qsoLines = 0;        // over all logs
  std::size_t bustsBeforeATwin = 0;  // busts followed by a QSO with a station one swap from the busted call
};

SimulatedContest SimulateContest(const SimulationSize& size);

// Every log of `contest` read as `velmora check` reads it (DG as BPSK31).
std::vector<CheckEntry> ReadSimulatedLogs(const SimulatedContest& contest);

}  // namespace velmora::testing
