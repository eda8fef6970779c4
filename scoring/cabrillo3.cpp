#include "scoring/cabrillo3.h"

#include "contest/text_format.h"

namespace velmora {

const char* Cabrillo3ModeCode(std::string_view mode) {
  if (mode == "CW") return "CW";
  if (mode == "SSB") return "PH";
  if (mode == "BPSK31" || mode == "BPSK63" || mode == "BPSK62" || mode == "BPSK125") return "DG";
  return "??";
}

std::string CategoryMode(std::string_view category) {
  const std::size_t dash = category.find('-');
  const std::string_view mode = dash == std::string_view::npos ? category : category.substr(dash + 1);
  if (mode == "CW") return "CW";
  if (mode == "SSB") return "SSB";
  if (mode == "MIX") return "MIXED";
  if (mode.starts_with("PSK")) return "DIGI";
  return {};
}

std::string ComposeCabrillo3(const StationInfo& station, const QsoLog& log, int claimedScore,
                             std::string_view createdBy) {
  std::string text = "START-OF-LOG: 3.0\r\n";
  auto row = [&text](const char* label, std::string_view value) {
    text.append(label).append(WithoutControlCharacters(value)).append("\r\n");
  };
  row("CALLSIGN: ", station.Callsign);
  row("CONTEST: ", "VELMORA");
  if (const std::string mode = CategoryMode(station.Category); !mode.empty()) row("CATEGORY-MODE: ", mode);
  // The contest's own category (group and mode) has no standard tag.
  row("X-VELMORA-CATEGORY: ", station.Category);
  row("CLAIMED-SCORE: ", std::to_string(claimedScore));
  row("CLUB: ", station.Club);
  row("CREATED-BY: ", createdBy);
  row("NAME: ", station.Name);
  // Address and soapbox are in header form: each line carries its own tag.
  text.append("ADDRESS: ").append(station.Address).append("\r\n");
  row("OPERATORS: ", station.Operators);
  row("EMAIL: ", station.Email);
  text.append("SOAPBOX: ").append(station.SoapBox).append("\r\n");
  const std::string own = WithoutControlCharacters(station.Callsign);
  for (int index = 0; index < log.size(); ++index) {
    const QsoRecord record = log[index];
    AppendFormatted(text, "QSO: %5i %-2s %s %-13s %-3s %-6s %-13s %-3s %s\r\n", record.freqKHz,
                    Cabrillo3ModeCode(record.mode), record.time.Format("%Y-%m-%d %H%M").c_str(), own.c_str(),
                    WithoutControlCharacters(record.rstSent).c_str(), WithoutControlCharacters(record.exchSent).c_str(),
                    WithoutControlCharacters(record.call).c_str(), WithoutControlCharacters(record.rstRcvd).c_str(),
                    WithoutControlCharacters(record.exchRcvd).c_str());
  }
  text.append("END-OF-LOG:\r\n");
  return text;
}

}  // namespace velmora
