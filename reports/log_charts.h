// What the pages draw of a scored log: the QSOs per hour stacked by band,
// the multipliers as they came in, and the regions worked on each band.
// Data only; svg_chart draws it.
//
//   LogCharts charts = ChartsOf(report);
//   charts.rate.counts[band][bar];       // QSOs on that band in that bar
//   charts.multipliers.back().total;     // == regions + DXCC of the summary
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scoring/score.h"

namespace velmora {

struct RateChart {
  std::vector<std::string> bands;      // the summary's bands, in its order
  std::vector<std::string> barLabels;  // "05.03 08:00": where each bar starts, UTC
  int hoursPerBar = 1;                 // more than one only for a log spanning many days
  std::vector<std::vector<std::int32_t>> counts;  // [band][bar]
};

struct MultiplierStep {
  double hours = 0;  // since the first bar's start
  std::int32_t total = 0;
};

struct LogCharts {
  RateChart rate;
  std::vector<MultiplierStep> multipliers;  // one step per new multiplier, in time order
  std::size_t untimed = 0;                  // counted QSOs without a valid time: in neither chart
  std::vector<std::vector<std::string>> regionsByBand;  // per band of `rate.bands`: the codes worked
};

// Bars are hours while a log spans at most this many; beyond it a bar holds
// several hours, so that a QSO dated years off cannot make the chart huge.
inline constexpr int kMostBars = 240;

// The charts of the QSOs that count (`contestLog`, scored with `report`), as the summary
// counts them: a QSO without a call or on a band outside the summary is left
// out, and multipliers count once per band (the region when there is one,
// and the country prefix), taken in time order.
LogCharts ChartsOf(const ScoreReport& report, const QsoLog& contestLog);

}  // namespace velmora
