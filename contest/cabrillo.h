// The Cabrillo 2.0 entry the contest committee receives, composed as bytes:
// the header from the station data and the claimed score, the extra header
// bytes unchanged, one line per logged QSO, the end marker. Every line ends
// in CR LF. Writing the file is the caller's business.
//
//   std::string entry = ComposeCabrillo(station, log, /*claimedScore=*/20, extraHeader);
//   // "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\n..." ending "END-OF-LOG:\r\n"
#pragma once

#include <string>
#include <string_view>

#include "contest/qso_log.h"
#include "contest/station_info.h"

namespace velmora {

// One QSO line, "QSO: %5i %2s %s %-13s %-3s %-6s %-13s %-3s %s\r\n": the
// frequency in kHz, the mode code, the time as "YYYY-MM-DD HHMM" (empty
// without a valid time), `ownCall`, report and exchange sent, the call,
// report and exchange received. Control characters in the texts are left
// out, so the line stays one line.
std::string CabrilloQsoLine(const QsoRecord& record, std::string_view ownCall);

// The whole entry. Its QSO lines carry `station.Callsign` as the own call;
// Address and SoapBox are printed as they stand (header form after the
// station dialog).
std::string ComposeCabrillo(const StationInfo& station, const QsoLog& log, int claimedScore,
                            std::string_view extraHeader);

}  // namespace velmora
