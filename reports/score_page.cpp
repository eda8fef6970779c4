/*
 * Assembles the score page as one string, which ScorePage appends to in reading order: key facts,
 * station, summary, charts, then checks. The functions here keep no state and return finished
 * HTML, or an empty string where a table would have no rows. The report names QSOs by their index
 * in the log, so the log passed in has to be the one that was scored, or the tables would quote
 * other lines. The page's language travels inside the texts and is read back with LanguageOfTexts.
 */
#include "reports/score_page.h"

#include "reports/html_page.h"
#include "reports/html_text.h"
#include "reports/log_sections.h"
#include "reports/phrase_words.h"
#include "reports/score_output.h"

namespace velmora {
namespace {

std::string KeyFacts(const ScoreReport& report, const PageTexts& texts) {
  std::string html = "<section>\n<dl class=\"key\">\n";
  html += KeyFact(texts.call, "call", report.call);
  html += KeyFact(texts.claimedScore, "score", std::to_string(report.score));
  html += KeyFact(texts.scoreWithoutRepeats, "score-without-repeats", std::to_string(report.scoreWithoutRepeats));
  html += KeyFact(texts.qsosInFile, "qsos", std::to_string(report.qsos));
  html += KeyFact(texts.countedQsos, "counted", std::to_string(report.counted));
  // A log without X-QSO lines gets no entry for them; the other facts are shown even when they are
  // zero.
  if (report.xQsos > 0) html += KeyFact(texts.xQsoLines, "x-qsos", std::to_string(report.xQsos));
  return html + "</dl>\n</section>\n";
}

// The line of QSO `qso` as the file has it, in Cabrillo's columns.
std::string LineCell(const LogFile& log, const ScoreReport& report, std::int32_t qso, const PageTexts& texts) {
  // An index outside the log, such as -1, gives an empty cell instead of a read past the vector.
  // The cell itself must stay, so that the row keeps as many columns as its heading.
  if (qso < 0 || static_cast<std::size_t>(qso) >= log.qsos.size()) return "<td></td>";
  return "<td class=\"line\">" +
         EscapeHtml(CabrilloOrderLine(log.qsos[static_cast<std::size_t>(qso)], report.call, LanguageOfTexts(texts))) +
         "</td>";
}

// An empty result means there were no notes, and ChecksSection relies on that. The title is
// escaped here but the id is written as it stands, so it must be a plain literal, unique on the
// page.
std::string NotesTable(const char* title, const char* id, const std::vector<QsoNote>& notes, const LogFile& log,
                       const ScoreReport& report, const PageTexts& texts) {
  if (notes.empty()) return {};
  std::string html = "<h3>" + EscapeHtml(title) + " (" + std::to_string(notes.size()) + ")</h3>\n";
  html += "<div class=\"scroll\"><table class=\"sortable\" id=\"" + std::string(id) + "\">\n" +
          HeadRow({texts.where, texts.call, texts.what, ""});
  for (const QsoNote& note : notes) {
    const PageLanguage language = LanguageOfTexts(texts);
    html += "<tr>" + Cell(WhereWords(note.where, language)) + Cell(note.call) + Cell(NoteWords(note, language)) +
            LineCell(log, report, note.qso, texts) + "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

// Pairs two QSOs in one row, the first and its repeat, each looked up in the log by its own index.
std::string RepeatsTable(const ScoreReport& report, const LogFile& log, const PageTexts& texts) {
  if (report.repeats.empty()) return {};
  std::string html = "<h3>" + EscapeHtml(texts.roundRepeats) + " (" + std::to_string(report.repeats.size()) + ")</h3>\n";
  html += "<div class=\"scroll\"><table class=\"sortable\" id=\"repeats\">\n" +
          HeadRow({texts.call, texts.band, texts.mode, texts.firstQso, texts.repeatQso});
  for (const RoundRepeat& repeat : report.repeats) {
    html += "<tr>" + Cell(repeat.call) + Cell(repeat.band) + Cell(repeat.mode) + LineCell(log, report, repeat.firstQso, texts) +
            LineCell(log, report, repeat.secondQso, texts) + "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

std::string ChecksSection(const ScoreReport& report, const LogFile& log, const PageTexts& texts) {
  std::string html = SectionStart(texts.checks);
  // Joined before anything is appended, so that one test of the whole string tells whether a table
  // came out. The super check hints and the warnings are not counted in it: a log with nothing but
  // 12 such hints gets the no-checks sentence, then the folded list of 12.
  const std::string checks =
      NotesTable(texts.refused, "refused", report.refused, log, report, texts) + RepeatsTable(report, log, texts) +
      NotesTable(texts.outsidePeriod, "outside-period", report.outsidePeriod, log, report, texts) +
      NotesTable(texts.invalidExchanges, "invalid-exchanges", report.invalidExchanges, log, report, texts) +
      NotesTable(texts.unlikeCallsigns, "unlike-callsigns", report.unlikeCallsigns, log, report, texts) +
      NotesTable(texts.portableCalls, "portable-calls", report.regionNotes, log, report, texts) +
      NotesTable(texts.readNotes, "read-notes", report.readNotes, log, report, texts);
  html += checks.empty() ? "<p>" + EscapeHtml(texts.noChecks) + "</p>\n" : checks;
  if (!report.notInSuperCheck.empty()) {
    // Hints are many in a log of new calls: folded away until asked for.
    html += "<details><summary>" + EscapeHtml(texts.notInSuperCheck) + " (" +
            std::to_string(report.notInSuperCheck.size()) + ")</summary>\n" +
            NotesTable(texts.notInSuperCheck, "not-in-super-check", report.notInSuperCheck, log, report, texts) +
            "</details>\n";
  }
  if (!report.warnings.empty()) {
    html += "<h3>" + EscapeHtml(texts.aboutTheFile) + "</h3>\n<ul>\n";
    for (const Phrase& warning : report.warnings) {
      html += "<li>" + EscapeHtml(Words(warning, LanguageOfTexts(texts))) + "</li>\n";
    }
    html += "</ul>\n";
  }
  return html + "</section>\n";
}

}  // namespace

// The charts take scored.contestLog, while the station section and the quoted lines take `log`,
// whose positions the report's indexes refer to.
std::string ScorePage(const ScoredLog& scored, const LogFile& log, PageLanguage language) {
  const ScoreReport& report = scored.report;
  const PageTexts& texts = TextsOf(language);
  std::string page = PageStart(FillIn(texts.scoreTitle, {report.call}), texts);
  page += KeyFacts(report, texts);
  page += StationSection(log, texts);
  page += SummarySection(report, texts);
  page += ChartSections(report, scored.contestLog, texts);
  page += ChecksSection(report, log, texts);
  return page + PageEnd(texts);
}

}  // namespace velmora
