/*
 * Turns a finished Summary into one tab-separated text without counting anything itself: title
 * lines, column headings, a row per band, the total through the same row code, then the score
 * line, which ends without a line break.
 */
#include "contest/summary_text.h"

#include "contest/text_format.h"

namespace velmora {
namespace {

void AppendRow(std::string& text, const SummaryRow& row) {
  // The order here must match the headings in SummaryText, whose line starts with a tab because
  // the band column has no heading.
  AppendFormatted(text, "%s\t %i\t %i\t %i\t %i\t %i\t %i\t %i\t %i\t %i\r\n", row.band.c_str(), row.qsos,
                  row.points, row.regions, row.dxcc, row.Column(ModeColumn::kBpsk31),
                  row.Column(ModeColumn::kBpsk63), row.Column(ModeColumn::kBpsk125), row.Column(ModeColumn::kCw),
                  row.Column(ModeColumn::kSsb));
}

}  // namespace

std::string SummaryText(const SummaryTitle& title, const Summary& summary) {
  std::string text;
  text.append("\t\t\tVELMORA ").append(title.startText).append("-").append(title.endText);
  text.append("\r\n\t\t\t\tContestant: ").append(title.myCall);
  text.append("\r\n\tQSOs\tPoints\tObl\tDXCC\tBPSK31\tBPSK63\tBPSK125\tCW\tSSB\r\n");
  for (const SummaryRow& row : summary.bands) AppendRow(text, row);
  AppendRow(text, summary.total);
  AppendFormatted(text, "\r\nScore: %i*(%i+%i) = %i", summary.total.points, summary.total.regions,
                  summary.total.dxcc, summary.score);
  return text;
}

}  // namespace velmora
