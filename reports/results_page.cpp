/*
 * Builds the HTML of a checked contest: one page with a table per category, and one page per
 * entrant. ResultsPage groups pointers to the checked logs by category, sorts each group by score
 * and hands it to CategoryTable, whose rows link to the entrants' pages. EntrantPage puts together
 * the facts, the outcomes, the flagged QSOs and the sections of the claimed log, in that order.
 * Both return the page as a string and write no file. The links use EntrantPageName and
 * kResultsPageName, so the caller must save the pages under those names.
 */
#include "reports/results_page.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "contest/station_info.h"
#include "reports/check_output.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "reports/log_sections.h"

namespace velmora {
namespace {

// The penalized QSOs (busted calls and exchanges, QSOs not in the other
// log) per hundred QSOs claimed.
std::string ErrorPercentText(const CheckedLog& log) {
  // outcomeCounts is indexed by the number of an Outcome, so the loop visits each outcome and
  // OutcomePenalized decides which counts are added.
  std::int32_t errors = 0;
  for (std::size_t outcome = 0; outcome < kOutcomes; ++outcome) {
    if (OutcomePenalized(static_cast<Outcome>(outcome))) errors += log.outcomeCounts[outcome];
  }
  char text[32];
  // The divisor is claimed.counted, not the summary's total that the claimed QSOs column shows.
  // With 3 errors in 120 counted QSOs the text is 100.0 * 3 / 120 = "2.5"; a log with none counted
  // gives "0.0" instead of a division by zero.
  const double claimed = static_cast<double>(log.claimed.counted);
  std::snprintf(text, sizeof text, "%.1f", claimed > 0 ? 100.0 * errors / claimed : 0.0);
  return text;
}

// The target is first made a URL path and then escaped for the attribute; the text needs only the
// escaping. Callers pass plain names, as escaped ones would be escaped twice.
std::string Link(const std::string& href, const std::string& text) {
  return "<a href=\"" + EscapeHtml(UrlPathOf(href)) + "\">" + EscapeHtml(text) + "</a>";
}

std::string CategoryTable(const std::vector<const CheckedLog*>& logs, const PageTexts& texts) {
  std::string html = "<div class=\"scroll\"><table class=\"sortable results stack\">\n<thead><tr>";
  html += "<th class=\"n\">" + EscapeHtml(texts.place) + "</th><th>" + EscapeHtml(texts.call) + "</th>";
  // The order of the columns is written three times: in this header, in the cells of each row and
  // in the labels given to LabelledRows. A column added or moved must change in all three, or
  // figures stand under the wrong name.
  for (const char* column : {texts.claimedQsos, texts.claimedScore, texts.checkedQsos, texts.checkedScore,
                             texts.changePercent, texts.errorPercent}) {
    html += "<th class=\"n\">" + EscapeHtml(column) + "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  std::string rows;
  int place = 0;
  for (const CheckedLog* log : logs) {
    // The place is the position in the list, which the caller has already sorted. Two entrants
    // with equal scores get places 1 and 2, not a shared one.
    rows += "<tr>" + NumberCell(++place) + "<td>" + Link(EntrantPageName(*log), log->call) + "</td>" +
            NumberCell(log->claimed.summary.total.qsos) + NumberCell(log->claimed.score) +
            NumberCell(log->checkedQsos) + NumberCell(log->checkedScore) +
            NumberCell(ChangePercentText(log->claimed.score, log->checkedScore)) + NumberCell(ErrorPercentText(*log)) +
            "</tr>\n";
  }
  // On a phone each entrant's row stacks, every figure with its name.
  html += LabelledRows({texts.place, texts.call, texts.claimedQsos, texts.claimedScore, texts.checkedQsos,
                        texts.checkedScore, texts.changePercent, texts.errorPercent},
                       rows);
  return html + "</tbody></table></div>\n";
}

// The order of the values is fixed by the pattern: {1} the window, {2} the penalty, {3} the clock
// minutes.
std::string RulesText(const CheckOptions& options, const PageTexts& texts) {
  return FillIn(texts.rules, {std::to_string(options.windowMinutes), std::to_string(options.penalty),
                              std::to_string(options.clockMinutes)});
}

std::string EntrantFacts(const CheckResult& result, const CheckedLog& log, const PageTexts& texts) {
  std::string html = "<section>\n<dl class=\"key\">\n";
  // The second argument of each KeyFact is the same in both languages; only the first, the word
  // shown, follows the page's language.
  html += KeyFact(texts.category, "category", log.category);
  html += KeyFact(texts.claimedScore, "claimed-score", std::to_string(log.claimed.score));
  html += KeyFact(texts.checkedScore, "checked-score", std::to_string(log.checkedScore));
  html += KeyFact(texts.changePercent, "change", ChangePercentText(log.claimed.score, log.checkedScore));
  html += KeyFact(texts.claimedQsos, "claimed-qsos", std::to_string(log.claimed.summary.total.qsos));
  html += KeyFact(texts.checkedQsos, "checked-qsos", std::to_string(log.checkedQsos));
  html += KeyFact(texts.points, "checked-points", std::to_string(log.checkedPoints));
  html += KeyFact(texts.penalties, "penalties", std::to_string(log.penalties));
  html += KeyFact(texts.regions, "checked-regions", std::to_string(log.checkedRegions));
  html += KeyFact(texts.dxcc, "checked-dxcc", std::to_string(log.checkedDxcc));
  html += "</dl>\n";
  // The sign chooses the sentence and the number is shown without it: an offset of -7 takes
  // clockBehind with "7". A clock with no offset gets no sentence.
  if (log.clockOffsetMinutes != 0) {
    const char* pattern = log.clockOffsetMinutes > 0 ? texts.clockAhead : texts.clockBehind;
    html += "<p>" + EscapeHtml(FillIn(pattern, {std::to_string(std::abs(log.clockOffsetMinutes))})) + "</p>\n";
  }
  html += "<p class=\"note\">" + EscapeHtml(RulesText(result.options, texts)) + "</p>\n</section>\n";
  return html;
}

std::string OutcomesSection(const CheckedLog& log, const PageTexts& texts) {
  std::string html = SectionStart(texts.outcomes) + "<table id=\"outcomes\"><tbody>\n";
  for (std::size_t outcome = 0; outcome < kOutcomes; ++outcome) {
    // Outcomes that no QSO of this log had are left out, so the table shows only counts above zero
    // or none at all.
    if (log.outcomeCounts[outcome] == 0) continue;
    html += "<tr>" + Cell(texts.outcomeNames[outcome]) + NumberCell(log.outcomeCounts[outcome]) + "</tr>\n";
  }
  return html + "</tbody></table>\n</section>\n";
}

std::string FlaggedSection(const CheckResult& result, std::size_t index, const PageTexts& texts) {
  const CheckedLog& log = result.logs[index];
  // Read below with the same index q as log.qsos, so the two must stay in step.
  const std::vector<const QsoNote*> refusals = RefusalsByQso(log);
  std::string rows;
  for (std::size_t q = 0; q < log.qsos.size(); ++q) {
    const CheckedQso& judged = log.qsos[q];
    if (!QsoReported(judged)) continue;
    const PageLanguage language = LanguageOfTexts(texts);
    rows += "<tr><td class=\"line\"><div>" + EscapeHtml(QsoLine(result, index, q, language)) + "</div>";
    // A negative partnerLog means there is no partner's line to show. The test has to come before
    // the cast, which would turn -1 into a huge index. partnerQso is cast without a test of its
    // own, so it must be valid whenever partnerLog is.
    if (judged.partnerLog >= 0) {
      const auto partner = static_cast<std::size_t>(judged.partnerLog);
      rows += "<div class=\"partner\">" + Link(EntrantPageName(result.logs[partner]), result.logs[partner].call) +
              ": " + EscapeHtml(QsoLine(result, partner, static_cast<std::size_t>(judged.partnerQso), language)) +
              "</div>";
    }
    rows += "</td>" + Cell(texts.outcomeNames[static_cast<std::size_t>(judged.outcome)]) +
            "<td class=\"wrap\">" + EscapeHtml(WhatDiffers(result, index, q, refusals[q], texts)) + "</td>";
    rows += "</tr>\n";
  }
  std::string html = SectionStart(texts.flaggedQsos);
  // The table is begun only after the rows are known, so a log with nothing to report gets a
  // sentence instead of an empty table.
  if (rows.empty()) return html + "<p>" + EscapeHtml(texts.noFlaggedQsos) + "</p>\n</section>\n";
  // One string serves as the column's heading and as its label in the stacked rows, so the two
  // cannot differ.
  const std::string lines = std::string(texts.yourLine) + " / " + texts.partnersLine;
  html += "<div class=\"scroll\"><table class=\"sortable stack\" id=\"flagged\">\n" +
          HeadRow({lines, texts.outcome, texts.what}) + LabelledRows({lines, texts.outcome, texts.what}, rows);
  return html + "</tbody></table></div>\n</section>\n";
}

}  // namespace

// Both the links in the pages and the caller that saves them take the name from here; a name built
// elsewhere could break the links.
std::string EntrantPageName(const CheckedLog& log) { return log.fileBase + ".html"; }

std::string ResultsPage(const CheckResult& result, PageLanguage language) {
  const PageTexts& texts = TextsOf(language);
  // The map keeps the categories in the order of their names, an empty name first. It holds
  // pointers into result.logs, which must stay unchanged while the page is built.
  std::map<std::string, std::vector<const CheckedLog*>> categories;
  for (const CheckedLog& log : result.logs) categories[log.category].push_back(&log);
  std::string page = PageStart(texts.resultsTitle, texts);
  page += "<p class=\"note\">" + EscapeHtml(RulesText(result.options, texts)) + " " + EscapeHtml(texts.sortHint) +
          "</p>\n";
  page += "<p id=\"downloads\"><a href=\"results.csv\">" + EscapeHtml(texts.resultsCsv) +
          "</a> &middot; <a href=\"results.json\">" + EscapeHtml(texts.resultsJson) + "</a></p>\n";
  // Logs without a category form a group of their own, shown as "-" so that its link and heading
  // are not blank.
  const auto nameOf = [](const std::string& category) { return category.empty() ? std::string("-") : category; };
  if (categories.size() > 1) {
    // One line of links to the categories' tables.
    page += "<nav class=\"categories\">";
    // Counts from 1 through the same map as the loop that writes the tables, so "#category-2"
    // leads to the second table. The numbers stand in for the names, which may hold characters
    // unfit for an id. Skipping a category in one loop only would shift the links.
    int number = 0;
    for (const auto& [category, logs] : categories) {
      page += "<a href=\"#category-" + std::to_string(++number) + "\">" + EscapeHtml(nameOf(category)) + "</a> ";
    }
    page += "</nav>\n";
  }
  int number = 0;
  for (auto& [category, logs] : categories) {
    // Higher checked scores come first, and equal scores go by call in ascending order. Logs equal
    // in both keep their order in result.logs, so the same result gives the same page. Sorting
    // moves entries within a category only and leaves the map's order alone.
    std::stable_sort(logs.begin(), logs.end(), [](const CheckedLog* a, const CheckedLog* b) {
      return a->checkedScore != b->checkedScore ? a->checkedScore > b->checkedScore : a->call < b->call;
    });
    page += "<section class=\"category\" id=\"category-" + std::to_string(++number) + "\">\n<h2>" +
            EscapeHtml(texts.category) + ": " + EscapeHtml(nameOf(category)) + "</h2>\n" + CategoryTable(logs, texts) +
            "</section>\n";
  }
  page += "<p class=\"note\">" + EscapeHtml(texts.errorNote) + "</p>\n";
  if (!result.problems.empty()) {
    page += SectionStart(texts.notChecked) + "<ul id=\"not-checked\">\n";
    for (const NotChecked& log : result.problems) {
      // The file's name as it came; what is said of it in the page's language.
      const std::string words = NotCheckedWords(log, LanguageOfTexts(texts));
      // NotCheckedWords must begin with the file's name: as many bytes as the name has are cut
      // off, and the rest follows outside the span. Words shorter than the name would make substr
      // throw.
      page += "<li><span translate=\"no\">" + EscapeHtml(log.file) + "</span>" +
              EscapeHtml(std::string_view(words).substr(log.file.size())) + "</li>\n";
    }
    page += "</ul>\n</section>\n";
  }
  return page + PageEnd(texts);
}

std::string EntrantPage(const CheckResult& result, std::size_t index, const ScoredLog& claimed, PageLanguage language) {
  // The log and its entry are found by the same index, so result.logs and result.entries must run
  // in parallel. The assert is gone in builds with NDEBUG, and the caller has to keep the range
  // itself.
  assert(index < result.logs.size() && index < result.entries.size());
  const PageTexts& texts = TextsOf(language);
  const CheckedLog& log = result.logs[index];
  std::string page = PageStart(FillIn(texts.entrantTitle, {log.call}), texts);
  page += "<p>" + Link(kResultsPageName, texts.allResults) + " &middot; <span translate=\"no\">" + EscapeHtml(log.file) +
          "</span></p>\n";
  page += EntrantFacts(result, log, texts);
  page += OutcomesSection(log, texts);
  page += FlaggedSection(result, index, texts);
  // Published beside the results: what a results list shows, never an address.
  page += StationSection(result.entries[index].log, texts, HeaderLines::kPublic);
  page += "<h2>" + EscapeHtml(texts.claimedLog) + "</h2>\n";
  // From here on the page shows the log as claimed, before the check; the checked figures stand in
  // the sections above.
  page += SummarySection(claimed.report, texts);
  page += ChartSections(claimed.report, claimed.contestLog, texts);
  return page + PageEnd(texts);
}

}  // namespace velmora
