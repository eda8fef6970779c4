// The sections both kinds of page show of a scored log: the summary table
// (the numbers of the text report and the JSON), the rate and multiplier
// charts, the grid of regions worked by band, and the station as the log's
// header gives it. Each returns escaped HTML, one <section> or nothing.
//
//   page += SummarySection(report, texts) + ChartSections(report, texts);
#pragma once

#include <string>
#include <string_view>

#include "logs/log_file.h"
#include "reports/page_texts.h"
#include "scoring/score.h"

namespace velmora {

// <table id="summary">: a row per band and the total row, with the columns
// of the JSON output.
std::string SummarySection(const ScoreReport& report, const PageTexts& texts);

// The rate chart, the multiplier chart and the regions grid
// (<table id="regions">, a row per region code, a column per band).
std::string ChartSections(const ScoreReport& report, const QsoLog& contestLog, const PageTexts& texts);

// Which of a header's lines a page shows: all of them (the entrant's own
// page, the committee's), or what results lists publish.
enum class HeaderLines { kAll, kPublic };

// Whether a results list publishes the header line `tag`: the call, the
// categories, the name, club, operators, soapbox and scores; never an
// e-mail or postal address, a locator or the logger's own X- lines.
bool IsPublicHeaderTag(std::string_view tag);

// The Cabrillo header's tags (name, club, soapbox...); nothing for other
// formats.
std::string StationSection(const LogFile& log, const PageTexts& texts, HeaderLines lines = HeaderLines::kAll);

}  // namespace velmora
