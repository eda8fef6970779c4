/*
 * Builds a contest entry as one CRLF text: header rows from the station's fields, one line per QSO
 * in log order, then the closing tag. The mode row comes from the part of the category after its
 * dash.
 */
#include "scoring/cabrillo3.h"

#include "contest/cabrillo.h"
#include "contest/contest_modes.h"
#include "contest/contest_name.h"
#include "contest/text_format.h"

namespace velmora {

std::string CategoryMode(std::string_view category) {
  const std::size_t dash = category.find('-');
  // Cuts at the first dash only; without one the whole text is the mode, so "CW" alone still gives
  // "CW".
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
  // Control characters are dropped so that a line break inside a value cannot start a new tag
  // line.
  auto row = [&text](const char* label, std::string_view value) {
    text.append(label).append(WithoutControlCharacters(value)).append("\r\n");
  };
  row("CALLSIGN: ", station.Callsign);
  row("CONTEST: ", kContestName);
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
  for (int index = 0; index < log.size(); ++index) {
    const QsoRecord record = log[index];
    // No line end is added here, so CabrilloQsoLine must supply its own.
    text.append(CabrilloQsoLine(record, station.Callsign, Cabrillo3ModeCode(record.mode)));
  }
  text.append("END-OF-LOG:\r\n");
  return text;
}

}  // namespace velmora
