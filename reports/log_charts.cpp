/*
 * Sorts a scored log's QSOs into the data for the charts and the regions grid. ChartsOf first
 * takes the bands from the summary, then walks the log once to gather regions and timed QSOs, and
 * last goes through the timed ones in time order to fill bars and multiplier steps. The band's row
 * number ties all of these together.
 */
#include "reports/log_charts.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

namespace velmora {
namespace {

struct TimedQso {
  double hours;  // since 30 December 1899, UTC
  std::size_t band;
  TextId region, prefix;
};

}  // namespace

LogCharts ChartsOf(const ScoreReport& report, const QsoLog& contestLog) {
  LogCharts charts;
  RateChart& rate = charts.rate;
  std::unordered_map<std::string, std::size_t> bandRows;
  for (const SummaryRow& row : report.summary.bands) {
    bandRows.emplace(row.band, rate.bands.size());
    rate.bands.push_back(row.band);
  }
  // Sized before the early return below, so a log without valid times still has one list per band.
  charts.regionsByBand.resize(rate.bands.size());

  const QsoLog& log = contestLog;
  const TextPool& texts = log.texts();
  std::vector<TimedQso> timed;
  std::vector<std::set<std::string>> regions(rate.bands.size());
  for (const StoredQso& record : log.stored()) {
    if (record.call == TextPool::kEmpty) continue;
    const auto row = bandRows.find(texts[record.band]);
    if (row == bandRows.end()) continue;
    // This comes before the time test, so a QSO without a valid time still marks its region in the
    // grid.
    if (record.region != TextPool::kEmpty) regions[row->second].insert(texts[record.region]);
    if (!record.time.Civil()) {
      ++charts.untimed;
      continue;
    }
    timed.push_back({record.time.days * 24.0, row->second, record.region, record.dxccPrefix});
  }
  for (std::size_t band = 0; band < regions.size(); ++band) {
    charts.regionsByBand[band].assign(regions[band].begin(), regions[band].end());
  }
  rate.counts.assign(rate.bands.size(), {});
  if (timed.empty()) return charts;

  std::stable_sort(timed.begin(), timed.end(), [](const TimedQso& a, const TimedQso& b) { return a.hours < b.hours; });
  // Whole hours, with a second's slack so that 08:00:00 stored as 07:59:59.9999 is 08.
  const auto hourOf = [](double hours) { return std::floor(hours + 1.0 / 3600); };
  const double firstHour = hourOf(timed.front().hours);
  // Both end hours count: 08 to 10 spans three.
  const double spanHours = hourOf(timed.back().hours) - firstHour + 1;
  // A span of 48 hours gives one hour per bar; 241 hours give ceil(241 / 240) = 2, and so 121
  // bars.
  rate.hoursPerBar = static_cast<int>(std::ceil(spanHours / kMostBars));
  const auto bars = static_cast<std::size_t>(std::ceil(spanHours / rate.hoursPerBar));
  for (auto& counts : rate.counts) counts.assign(bars, 0);
  for (std::size_t bar = 0; bar < bars; ++bar) {
    const double startHours = firstHour + static_cast<double>(bar) * rate.hoursPerBar;
    // A quarter second in, so that rounding to the second cannot fall back an hour.
    const DateTime start{startHours / 24.0 + 0.25 / 86400, DateTimeStatus::kValid, 0};
    rate.barLabels.push_back(start.Format("%d.%m %H:%M"));
  }

  std::set<std::pair<std::size_t, TextId>> regionsCounted, prefixesCounted;
  std::int32_t total = 0;
  for (const TimedQso& qso : timed) {
    // With two-hour bars, a QSO five hours after the first hour falls in bar 2, since 5 / 2 is cut
    // to 2.
    const auto bar = std::min(bars - 1, static_cast<std::size_t>((hourOf(qso.hours) - firstHour) / rate.hoursPerBar));
    ++rate.counts[qso.band][bar];
    const std::int32_t before = total;
    if (qso.region != TextPool::kEmpty && regionsCounted.insert({qso.band, qso.region}).second) ++total;
    if (prefixesCounted.insert({qso.band, qso.prefix}).second) ++total;
    // A QSO that brings both a new region and a new prefix makes one step that rises by two.
    if (total != before) charts.multipliers.push_back({qso.hours - firstHour, total});
  }
  return charts;
}

}  // namespace velmora
