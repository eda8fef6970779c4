// The Cabrillo 2.0 entry the contest committee receives, composed as bytes:
// the header from the station data and the claimed score, the extra header
// bytes unchanged, one line per logged QSO, the end marker. Every line ends
// in CR LF. Writing the file is the caller's business.
//
//   std::string entry = ComposeCabrillo(station, log, /*claimedScore=*/20, extraHeader);
//   // "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\n..." ending "END-OF-LOG:\r\n"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contest/date_time.h"
#include "contest/qso_log.h"
#include "contest/station_info.h"

namespace velmora {

// A QSO's fields in the order of a Cabrillo QSO line. The mode is the code
// of the form written (CabrilloModeCode, Cabrillo3ModeCode): two letters.
struct CabrilloQsoFields {
  std::int32_t freqKHz = 0;
  std::string_view modeCode;
  DateTime time = DateTime::Null();
  std::string_view ownCall, rstSent, exchSent, call, rstRcvd, exchRcvd;
};

// The minimum widths of the call and exchange columns: a file's, and the
// narrower ones of the reports, which show a log's lines in Cabrillo order.
struct CabrilloColumns {
  int call;
  int exchange;
};
inline constexpr CabrilloColumns kCabrilloFileColumns{13, 6};
inline constexpr CabrilloColumns kReportColumns{10, 4};

// "freq mode time own rst exch call rst exch": the frequency in kHz, five
// wide; the time as "YYYY-MM-DD HHMM" (empty without a valid time); the
// texts as they are, each at least as wide as its column.
std::string CabrilloQsoText(const CabrilloQsoFields& fields, CabrilloColumns columns);

// One QSO line of a file, "QSO: " + CabrilloQsoText + CR LF, with the
// file's columns and `modeCode`. Control characters in the texts are left
// out, so the line stays one line.
std::string CabrilloQsoLine(const QsoRecord& record, std::string_view ownCall, std::string_view modeCode);

// The whole entry in the plug-in's 2.0 form. Its QSO lines carry
// `station.Callsign` as the own call and the 2.0 mode codes;
// Address and SoapBox are printed as they stand (header form after the
// station dialog).
std::string ComposeCabrillo(const StationInfo& station, const QsoLog& log, int claimedScore,
                            std::string_view extraHeader);

}  // namespace velmora
