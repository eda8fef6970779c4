// The standing as data: per band the QSOs, points, region and DXCC
// multipliers and QSOs per mode, the totals, and the claimed score. The
// plug-in and the command-line scorer both count through here, and render
// the same numbers with SummaryText.
//
//   log.AppendUnlessLogged(record); bands.Add(record.band);
//   bands.SortForSummary();
//   Summary summary = Summarize(log, bands);
//   summary.score;   // points × (regions + DXCC)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contest/band_list.h"
#include "contest/contest_modes.h"
#include "contest/qso_log.h"

namespace velmora {

struct SummaryRow {
  std::string band;  // "Total" for the total row
  std::int32_t qsos = 0;
  std::int32_t points = 0;
  std::int32_t regions = 0;
  std::int32_t dxcc = 0;
  std::int32_t modes[kModeColumns] = {};

  std::int32_t& Column(ModeColumn column) { return modes[static_cast<int>(column)]; }
  std::int32_t Column(ModeColumn column) const { return modes[static_cast<int>(column)]; }
};

struct Summary {
  std::vector<SummaryRow> bands;  // one row per band of the band list, in its order
  // Sums of the band rows, except `qsos`, which is the number of records in
  // the log (a record without a call counts there and nowhere else).
  SummaryRow total;
  std::int32_t score = 0;
};

// points × (regions + DXCC), computed without overflow and clamped to the
// range of a 32-bit signed integer.
std::int32_t ClaimedScore(std::int32_t points, std::int32_t regions, std::int32_t dxcc);

// Counts every record of `log` into the row of its band, in the order of
// `bands`. A record without a call, or on a band not listed, is left out of
// every row. Multipliers count once per band: a region (when not empty) and
// a country prefix (empty included). With `skipped`, the records whose
// index is true there are left out entirely, as if never logged.
Summary Summarize(const QsoLog& log, const BandList& bands, const std::vector<bool>* skipped = nullptr);

}  // namespace velmora
