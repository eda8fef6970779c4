/*
 * Turns a scored log into finished HTML sections: the summary table, the charts with the regions
 * grid, and the station's header lines. ChartSections computes LogCharts once and hands the same
 * data to both charts and the grid. Translated texts and the log's header values are escaped as
 * they are put in, and the functions here keep no state between calls.
 */
#include "reports/log_sections.h"

#include <algorithm>
#include <iterator>

#include "contest/ascii.h"
#include "contest/regions.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "reports/log_charts.h"
#include "reports/svg_chart.h"

namespace velmora {
namespace {

// The label comes in apart from the row so that the total row can carry a translated word.
// `rowClass` goes straight after the tag name, so it is either empty or an attribute with a
// leading space.
std::string SummaryRowHtml(const SummaryRow& row, const std::string& band, const char* rowClass) {
  std::string html = std::string("<tr") + rowClass + ">" + Cell(band);
  // This order must match the head cells and the titles in SummarySection, which pair up with the
  // values by position alone.
  for (const std::int32_t value :
       {row.qsos, row.points, row.regions, row.dxcc, row.Column(ModeColumn::kBpsk31), row.Column(ModeColumn::kBpsk63),
        row.Column(ModeColumn::kBpsk125), row.Column(ModeColumn::kCw), row.Column(ModeColumn::kSsb)}) {
    html += NumberCell(value);
  }
  return html + "</tr>\n";
}

std::string RegionsGrid(const LogCharts& charts, const PageTexts& texts) {
  const std::vector<std::string>& bands = charts.rate.bands;
  std::string html = SectionStart(texts.regionsGrid) + "<div class=\"scroll\">";
  html += "<table class=\"grid\" id=\"regions\">\n<thead><tr><th>" + EscapeHtml(texts.region) + "</th>";
  for (const std::string& band : bands) html += "<th>" + EscapeHtml(band) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const std::string_view code : RegionCodes()) {
    html += "<tr><th>" + std::string(code) + "</th>";
    for (const std::vector<std::string>& worked : charts.regionsByBand) {
      // The binary search needs sorted codes; ChartsOf fills each list from a std::set, which
      // keeps them in order.
      const bool marked = std::binary_search(worked.begin(), worked.end(), code);
      html += marked ? "<td class=\"worked\" title=\"" + std::string(code) + "\">&#10003;</td>" : "<td></td>";
    }
    html += "</tr>\n";
  }
  html += "</tbody>\n<tfoot><tr class=\"total\"><th>" + EscapeHtml(texts.total) + "</th>";
  for (const std::vector<std::string>& worked : charts.regionsByBand) html += NumberCell(static_cast<long long>(worked.size()));
  return html + "</tr></tfoot>\n</table></div>\n</section>\n";
}

}  // namespace

std::string SummarySection(const ScoreReport& report, const PageTexts& texts) {
  std::string html = SectionStart(texts.summary) + "<div class=\"scroll\">";
  html += "<table class=\"stack\" id=\"summary\">\n<thead><tr><th>" + EscapeHtml(texts.band) + "</th>";
  for (const char* column : {texts.qsos, texts.points, texts.regions, texts.dxcc}) {
    html += "<th class=\"n\">" + EscapeHtml(column) + "</th>";
  }
  html += "<th class=\"n\">BPSK31</th><th class=\"n\">BPSK63</th><th class=\"n\">BPSK125</th>"
          "<th class=\"n\">CW</th><th class=\"n\">SSB</th></tr></thead>\n<tbody>\n";
  std::string rows;
  for (const SummaryRow& row : report.summary.bands) rows += SummaryRowHtml(row, row.band, "");
  const std::initializer_list<std::string_view> titles = {texts.band, texts.qsos, texts.points, texts.regions,
                                                          texts.dxcc, "BPSK31",   "BPSK63",     "BPSK125",
                                                          "CW",       "SSB"};
  html += LabelledRows(titles, rows);
  // The total row is labelled in a call of its own, with the column count starting at zero again.
  html += "</tbody>\n<tfoot>" + LabelledRows(titles, SummaryRowHtml(report.summary.total, texts.total, " class=\"total\""));
  return html + "</tfoot>\n</table></div>\n</section>\n";
}

std::string ChartSections(const ScoreReport& report, const QsoLog& contestLog, const PageTexts& texts) {
  const LogCharts charts = ChartsOf(report, contestLog);
  std::string html;
  const std::string rate = RateChartSvg(charts.rate, texts), multipliers = MultiplierChartSvg(charts, texts);
  // When no rate chart came back but some QSOs lack a time, the section still appears, to carry
  // the note.
  if (!rate.empty() || charts.untimed > 0) {
    html += "<section>\n" + rate + multipliers;
    if (charts.untimed > 0) {
      html += "<p class=\"note\">" + EscapeHtml(FillIn(texts.untimedQsos, {std::to_string(charts.untimed)})) + "</p>\n";
    }
    html += "</section>\n";
  }
  return html + RegionsGrid(charts, texts);
}

// Works from a list of what may be shown, so an unknown tag is withheld. A tag written
// category-band is upper-cased and passes by its prefix, while EMAIL matches nothing and gives
// false.
bool IsPublicHeaderTag(std::string_view tag) {
  static constexpr std::string_view kPublic[] = {"CALLSIGN", "CONTEST", "CATEGORY",  "CLAIMED-SCORE", "CLUB",
                                                 "NAME",     "OPERATORS", "SOAPBOX", "LOCATION",      "CREATED-BY"};
  // Loggers write tags in either case.
  const std::string name = AsciiUpper(Trimmed(tag, kSpaceAndTab));
  return name.starts_with("CATEGORY-") || std::find(std::begin(kPublic), std::end(kPublic), name) != std::end(kPublic);
}

std::string StationSection(const LogFile& log, const PageTexts& texts, HeaderLines lines) {
  std::string rows;
  for (const auto& [tag, value] : log.cabrilloTags) {
    if (lines == HeaderLines::kPublic && !IsPublicHeaderTag(tag)) continue;
    // The header's values are the entrant's own texts.
    rows += "<dt>" + EscapeHtml(tag) + "</dt><dd translate=\"no\">" + EscapeHtml(value) + "</dd>\n";
  }
  // No tags, or none that may be shown, gives an empty string instead of a section with an empty
  // list.
  if (rows.empty()) return {};
  return SectionStart(texts.station) + "<dl class=\"key\" id=\"station\">\n" + rows + "</dl>\n</section>\n";
}

}  // namespace velmora
