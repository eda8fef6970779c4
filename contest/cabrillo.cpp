/*
 * Builds a contest entry as one string: header rows, extra header bytes, a line per logged QSO in
 * log order, the end marker. ComposeCabrillo gives each record and its 2.0 mode code to
 * CabrilloQsoLine, which strips control characters from the texts and lets CabrilloQsoText lay out
 * the columns. CabrilloQsoText strips nothing itself, so a caller that needs exactly one line must
 * clean the fields first.
 */
#include "contest/cabrillo.h"

#include "contest/contest_modes.h"
#include "contest/text_format.h"

namespace velmora {

std::string CabrilloQsoText(const CabrilloQsoFields& fields, CabrilloColumns columns) {
  const std::string when = fields.time.Format("%Y-%m-%d %H%M");
  // A view need not end in a zero byte, which %s relies on, so each is copied into a string first.
  const std::string own(fields.ownCall), rstSent(fields.rstSent), exchSent(fields.exchSent), call(fields.call),
      rstRcvd(fields.rstRcvd), exchRcvd(fields.exchRcvd), mode(fields.modeCode);
  std::string text;
  // A text longer than its width is not cut; it pushes the later columns right.
  AppendFormatted(text, "%5d %-2s %s %-*s %-3s %-*s %-*s %-3s %s", fields.freqKHz, mode.c_str(), when.c_str(),
                  columns.call, own.c_str(), rstSent.c_str(), columns.exchange, exchSent.c_str(), columns.call,
                  call.c_str(), rstRcvd.c_str(), exchRcvd.c_str());
  return text;
}

std::string CabrilloQsoLine(const QsoRecord& record, std::string_view ownCall, std::string_view modeCode) {
  // A line break inside a field would forge a line of its own.
  const std::string own = WithoutControlCharacters(ownCall), rstSent = WithoutControlCharacters(record.rstSent),
                    exchSent = WithoutControlCharacters(record.exchSent), call = WithoutControlCharacters(record.call),
                    rstRcvd = WithoutControlCharacters(record.rstRcvd),
                    exchRcvd = WithoutControlCharacters(record.exchRcvd);
  return "QSO: " +
         CabrilloQsoText({.freqKHz = record.freqKHz, .modeCode = modeCode, .time = record.time, .ownCall = own,
                          .rstSent = rstSent, .exchSent = exchSent, .call = call, .rstRcvd = rstRcvd,
                          .exchRcvd = exchRcvd},
                         kCabrilloFileColumns) +
         "\r\n";
}

std::string ComposeCabrillo(const StationInfo& station, const QsoLog& log, int claimedScore,
                            std::string_view extraHeader) {
  std::string text = "START-OF-LOG: 2.0\r\n";
  // Each value is one line; Address and SoapBox carry their own line starts.
  auto row = [&text](const char* label, std::string_view value) {
    text.append(label).append(WithoutControlCharacters(value)).append("\r\n");
  };
  auto rows = [&text](const char* label, std::string_view value) { text.append(label).append(value).append("\r\n"); };
  row("CALLSIGN: ", station.Callsign);
  row("CATEGORY: ", station.Category);
  row("CLAIMED-SCORE: ", std::to_string(claimedScore));
  row("CLUB: ", station.Club);
  text.append("CONTEST: VELMORA\r\n");
  text.append("CREATED-BY: MixW \r\n");
  row("NAME: ", station.Name);
  rows("ADDRESS: ", station.Address);
  row("OPERATORS: ", station.Operators);
  row("EMAIL: ", station.Email);
  rows("SOAPBOX: ", station.SoapBox);
  // Gets no line end here: non-empty extra bytes must end in CR LF themselves, or the first QSO
  // line runs on from them.
  text.append(extraHeader);
  for (int index = 0; index < log.size(); ++index) {
    const QsoRecord record = log[index];
    text.append(CabrilloQsoLine(record, station.Callsign, CabrilloModeCode(record.mode)));
  }
  text.append("END-OF-LOG:\r\n");
  return text;
}

}  // namespace velmora
