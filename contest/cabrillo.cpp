#include "contest/cabrillo.h"

#include "contest/contest_modes.h"
#include "contest/text_format.h"

namespace velmora {

std::string CabrilloQsoLine(const QsoRecord& record, std::string_view ownCall) {
  const std::string when = record.time.Format("%Y-%m-%d %H%M");
  // A line break inside a field would forge a line of its own.
  const std::string own = WithoutControlCharacters(ownCall), rstSent = WithoutControlCharacters(record.rstSent),
                    exchSent = WithoutControlCharacters(record.exchSent), call = WithoutControlCharacters(record.call),
                    rstRcvd = WithoutControlCharacters(record.rstRcvd),
                    exchRcvd = WithoutControlCharacters(record.exchRcvd);
  std::string line;
  AppendFormatted(line, "QSO: %5i %2s %s %-13s %-3s %-6s %-13s %-3s %s\r\n", record.freqKHz,
                  CabrilloModeCode(record.mode), when.c_str(), own.c_str(), rstSent.c_str(), exchSent.c_str(),
                  call.c_str(), rstRcvd.c_str(), exchRcvd.c_str());
  return line;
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
  text.append(extraHeader);
  for (int index = 0; index < log.size(); ++index) text.append(CabrilloQsoLine(log[index], station.Callsign));
  text.append("END-OF-LOG:\r\n");
  return text;
}

}  // namespace velmora
