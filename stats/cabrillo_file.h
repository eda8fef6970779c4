// The Cabrillo entry's file: FileBase + ".cbr", rewritten at every result in
// entry mode, with the extra header file "cabrillo.ini" copied into it.
//
//   Status saved = WriteCabrillo(platform, state.station, state.log, state.lastScore);   // UA3ABC.cbr
#pragma once

#include "contest/qso_log.h"
#include "contest/station_info.h"
#include "platform/platform.h"

namespace velmora {

inline constexpr const char* kExtraHeaderPath = "cabrillo.ini";

// Writes the entry into a new file of its own beside the old one and moves it
// over, so the old entry is replaced whole or not at all. A missing extra
// header file is created empty, for the operator to fill; one that exists but
// cannot be read stops the write, as the entry would lack its lines. Returns
// the failure that kept the old entry, if any.
Status WriteCabrillo(Platform& platform, const StationInfo& station, const QsoLog& log, int claimedScore);

}  // namespace velmora
