// The pages' charts as inline SVG: a bar chart of QSOs per hour stacked by
// band, and the multipliers as a rising step line. Inline SVG needs no
// script and no network, scales to a phone's width, and each bar tells its
// numbers in a tooltip (its <title>).
//
//   page += RateChartSvg(charts.rate, texts);
//   page += MultiplierChartSvg(charts, texts);
#pragma once

#include <string>

#include "reports/log_charts.h"
#include "reports/page_texts.h"

namespace velmora {

// The colour of a band's bars and legend swatch, by its place in the list.
const char* BandColour(std::size_t band);

// A <figure> with the chart and its legend; an empty string when nothing
// was timed.
std::string RateChartSvg(const RateChart& rate, const PageTexts& texts);
std::string MultiplierChartSvg(const LogCharts& charts, const PageTexts& texts);

}  // namespace velmora
