// The entry in the standard Cabrillo 3.0 form, for committees whose tools
// expect it: the contest category split into the standard CATEGORY-* tags,
// the standard mode codes (CW, PH, DG: Cabrillo3ModeCode), one line per QSO. The plug-in's own
// 2.0 form is ComposeCabrillo of the contest core.
//
//   std::string entry = ComposeCabrillo3(station, log, /*claimedScore=*/20, "velmora");
#pragma once

#include <string>
#include <string_view>

#include "contest/qso_log.h"
#include "contest/station_info.h"

namespace velmora {

// The CATEGORY-MODE of a contest category ("A-CW" gives "CW", "B-SSB"
// "SSB", "C-MIX" "MIXED", "E-PSK31,63,125" "DIGI"); empty when it says none.
std::string CategoryMode(std::string_view category);

std::string ComposeCabrillo3(const StationInfo& station, const QsoLog& log, int claimedScore,
                             std::string_view createdBy);

}  // namespace velmora
