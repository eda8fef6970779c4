// The Cabrillo entry's file: FileBase + ".cbr", rewritten at every result in
// entry mode, with the extra header file "cabrillo.ini" copied into it.
//
//   WriteCabrillo(platform, state.station, state.log, state.lastScore);   // UA3ABC.cbr
#pragma once

#include "contest/qso_log.h"
#include "contest/station_info.h"
#include "platform/platform.h"

namespace velmora {

inline constexpr const char* kExtraHeaderPath = "cabrillo.ini";

// Writes the entry beside the old file and moves it over, so an interrupted
// write never replaces a complete entry. A missing extra header file is
// created empty, for the operator to fill. Failures are not reported.
void WriteCabrillo(Platform& platform, const StationInfo& station, const QsoLog& log, int claimedScore);

}  // namespace velmora
