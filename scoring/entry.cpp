#include "scoring/entry.h"

#include "contest/cabrillo.h"
#include "contest/text_encoding.h"
#include "scoring/cabrillo3.h"

namespace velmora {

std::string ComposeEntry(StationInfo station, const ScoredLog& scored, int version, std::string_view createdBy) {
  if (version == 3) return ComposeCabrillo3(station, scored.contestLog, scored.report.score, createdBy);
  // The plug-in's own form carries its texts in Windows-1251, as the
  // plug-in writes them: the committee receives one encoding from both.
  for (std::string* text : {&station.Name, &station.Address, &station.Club, &station.Email, &station.SoapBox,
                            &station.Operators, &station.Category}) {
    *text = Utf8ToCp1251(*text);
  }
  return ComposeCabrillo(station, scored.contestLog, scored.report.score, "");
}

}  // namespace velmora
