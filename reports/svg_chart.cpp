/*
 * Draws the two charts as strings of SVG inside a figure. Both go through the same steps: SvgStart
 * opens the drawing, AppendValueAxis draws the grid and returns the rounded top, the shapes are
 * scaled by that top, AppendTimeAxis adds the labels, and the caller closes the tags. They share
 * one plot rectangle and one time span, so an hour lies at the same x in both. SVG's y grows
 * downwards, so larger values get smaller y.
 */
#include "reports/svg_chart.h"

#include <algorithm>
#include <cstdio>

#include "contest/text_format.h"
#include "reports/html_text.h"

namespace velmora {
namespace {

// The drawing's own units; the page scales it to its width.
constexpr double kWidth = 800, kHeight = 300;
// The left margin holds the axis numbers, which end at x 46, and the bottom one holds two rows of
// time labels, at y 268 and 288.
constexpr double kLeft = 52, kRight = 12, kTop = 12, kBottom = 52;
// The plot is 736 wide and 236 high, from x 52 to 788 and from y 12 to 248.
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr int kMostAxisLabels = 7;

constexpr const char* kPalette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

// A round step for the value axis: 1, 2 or 5 times a power of ten, giving
// at most five lines up to `top`.
std::int32_t AxisStep(std::int32_t top) {
  // For a top of 37 the steps 1, 2 and 5 give 37, 18 and 7, all above 5, so the next round tries
  // 10, gets 3 and returns 10. The division drops the remainder, so 11 still takes step 2.
  std::int32_t step = 1;
  for (;;) {
    for (const std::int32_t factor : {1, 2, 5}) {
      if (top / (step * factor) <= 5) return step * factor;
    }
    step *= 10;
  }
}

// Leaves the svg and its div open; the caller must end with both closing tags.
std::string SvgStart(const std::string& label) {
  std::string svg;
  // The box scrolls sideways where the screen is narrower than the chart's least width.
  AppendFormatted(svg,
                  "<div class=\"chartbox\"><svg class=\"chart\" viewBox=\"0 0 %.0f %.0f\" role=\"img\" "
                  "aria-label=\"%s\">\n",
                  kWidth, kHeight, EscapeHtml(label).c_str());
  return svg;
}

// The value axis from 0 to `top` with its grid lines; returns the top
// rounded up to a whole step.
std::int32_t AppendValueAxis(std::string& svg, std::int32_t top) {
  // Taking at least 1 keeps the rounded top above zero, which the division below and the callers'
  // scaling need. A top of 37 has step 10 and becomes (37 + 9) / 10 * 10 = 40, and the line for 20
  // lies at y 130.
  const std::int32_t step = AxisStep(std::max(top, 1));
  const std::int32_t roundedTop = (std::max(top, 1) + step - 1) / step * step;
  for (std::int32_t value = 0; value <= roundedTop; value += step) {
    const double y = kTop + kPlotHeight * (1.0 - static_cast<double>(value) / roundedTop);
    AppendFormatted(svg, "<line class=\"grid\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>", kLeft, y,
                    kWidth - kRight, y);
    // The number ends 6 units left of the plot, and its baseline is 5 below the grid line so that
    // the digits sit level with it.
    AppendFormatted(svg, "<text class=\"axis\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%d</text>\n", kLeft - 6,
                    y + 5, value);
  }
  return roundedTop;
}

// Labels under the bars, at most kMostAxisLabels of them: "05.03" over
// "08:00".
void AppendTimeAxis(std::string& svg, const RateChart& rate) {
  const std::size_t bars = rate.barLabels.size();
  // Rounds up, so the labels never exceed the limit: 48 bars give every 7th, from 0 to 42, which
  // is seven labels; 8 bars give every 2nd, which is four. Both callers return earlier when there
  // are no bars.
  const std::size_t every = (bars + kMostAxisLabels - 1) / kMostAxisLabels;
  const double barWidth = kPlotWidth / static_cast<double>(bars);
  for (std::size_t bar = 0; bar < bars; bar += every) {
    const std::string& label = rate.barLabels[bar];  // "05.03 08:00"
    const double x = kLeft + barWidth * static_cast<double>(bar);
    // The part after the space goes in the upper row and the part before it in the lower. A label
    // with no space appears whole in both, since npos + 1 wraps to 0.
    AppendFormatted(svg, "<text class=\"axis\" x=\"%.1f\" y=\"%.1f\">%s</text>", x, kHeight - kBottom + 20,
                    EscapeHtml(label.substr(label.find(' ') + 1)).c_str());
    AppendFormatted(svg, "<text class=\"axis\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", x, kHeight - kBottom + 40,
                    EscapeHtml(label.substr(0, label.find(' '))).c_str());
  }
}

std::string Legend(const RateChart& rate) {
  std::string legend = "<div class=\"legend\">";
  for (std::size_t band = 0; band < rate.bands.size(); ++band) {
    AppendFormatted(legend, "<span><span class=\"swatch\" style=\"background:%s\"></span>%s</span>", BandColour(band),
                    EscapeHtml(rate.bands[band]).c_str());
  }
  return legend + "</div>\n";
}

}  // namespace

// Colours repeat after ten bands: index 10 gets the colour of index 0.
const char* BandColour(std::size_t band) { return kPalette[band % std::size(kPalette)]; }

std::string RateChartSvg(const RateChart& rate, const PageTexts& texts) {
  const std::size_t bars = rate.barLabels.size();
  if (bars == 0) return {};
  // The axis must fit the tallest stack, not the largest single count: 25 and 12 in one bar make
  // 37. Each band's counts need an entry for every bar label.
  std::int32_t top = 0;
  for (std::size_t bar = 0; bar < bars; ++bar) {
    std::int32_t stacked = 0;
    for (const auto& counts : rate.counts) stacked += counts[bar];
    top = std::max(top, stacked);
  }
  const std::string title =
      rate.hoursPerBar == 1 ? texts.rateChart : FillIn(texts.rateChartHours, {std::to_string(rate.hoursPerBar)});
  std::string svg = "<figure class=\"rate\">\n<figcaption>" + EscapeHtml(title) + ", " + texts.timeUtc +
                    "</figcaption>\n" + SvgStart(title);
  const std::int32_t axisTop = AppendValueAxis(svg, top);
  const double slot = kPlotWidth / static_cast<double>(bars);
  // Bars fill 85% of their slot, leaving a gap; the floor of 0.5 keeps them visible once there are
  // more than about 1250.
  const double width = std::max(slot * 0.85, 0.5);
  for (std::size_t bar = 0; bar < bars; ++bar) {
    // Stacking starts at the bottom edge, y 248, and each band moves the base up by its height.
    // With an axis top of 40, a count of 25 is 147.5 high and starts at y 100.5; 12 on top of it
    // is 70.8 high.
    double base = kTop + kPlotHeight;
    for (std::size_t band = 0; band < rate.counts.size(); ++band) {
      const std::int32_t count = rate.counts[band][bar];
      if (count == 0) continue;
      const double height = kPlotHeight * count / axisTop;
      base -= height;
      AppendFormatted(svg,
                      "<rect class=\"bar\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\">"
                      "<title>%s %s: %d</title></rect>\n",
                      kLeft + slot * static_cast<double>(bar), base, width, height, BandColour(band),
                      EscapeHtml(rate.barLabels[bar]).c_str(), EscapeHtml(rate.bands[band]).c_str(), count);
    }
  }
  AppendTimeAxis(svg, rate);
  return svg + "</svg></div>\n" + Legend(rate) + "</figure>\n";
}

std::string MultiplierChartSvg(const LogCharts& charts, const PageTexts& texts) {
  const RateChart& rate = charts.rate;
  if (rate.barLabels.empty() || charts.multipliers.empty()) return {};
  const double spanHours = static_cast<double>(rate.barLabels.size()) * rate.hoursPerBar;
  std::string svg = "<figure class=\"multipliers\">\n<figcaption>" + EscapeHtml(texts.multiplierChart) + ", " +
                    texts.timeUtc + "</figcaption>\n" + SvgStart(texts.multiplierChart);
  // The last step's total sets the scale, so the steps must come in time order with totals that do
  // not fall, or the line would leave the plot.
  const std::int32_t axisTop = AppendValueAxis(svg, charts.multipliers.back().total);
  // Clamping keeps a step outside the charted span on the plot's edge. Over 48 hours, hour 12 lies
  // at x 236.
  const auto x = [&](double hours) { return kLeft + kPlotWidth * std::clamp(hours / spanHours, 0.0, 1.0); };
  const auto y = [&](std::int32_t total) { return kTop + kPlotHeight * (1.0 - static_cast<double>(total) / axisTop); };
  std::string points;
  std::int32_t previous = 0;
  AppendFormatted(points, "%.1f,%.1f", kLeft, y(0));
  for (const MultiplierStep& step : charts.multipliers) {
    // Two points per step, first across at the old total, then up to the new one, so the line
    // rises in stairs and not in slopes.
    AppendFormatted(points, " %.1f,%.1f %.1f,%.1f", x(step.hours), y(previous), x(step.hours), y(step.total));
    previous = step.total;
  }
  // Carries the last total on to the right edge, so the line does not stop at the last new
  // multiplier.
  AppendFormatted(points, " %.1f,%.1f", kWidth - kRight, y(previous));
  svg += "<polyline class=\"line\" points=\"" + points + "\"><title>" + std::to_string(previous) + " " +
         EscapeHtml(texts.multipliers) + "</title></polyline>\n";
  AppendTimeAxis(svg, rate);
  return svg + "</svg></div>\n</figure>\n";
}

}  // namespace velmora
