// The entry a scored log becomes: the plug-in's own Cabrillo 2.0 form, with
// its texts in Windows-1251 as the plug-in writes them, or the standard 3.0
// form in UTF-8. `velmora score --cabrillo` and the submission robot both
// compose it here.
//
//   StationInfo station = ...;  // its texts in UTF-8
//   std::string entry = ComposeEntry(station, scored, 2, "velmora 1.1.0");
#pragma once

#include <string>
#include <string_view>

#include "contest/station_info.h"
#include "scoring/score.h"

namespace velmora {

// `version` 2 or 3; `createdBy` goes into the 3.0 form's CREATED-BY.
std::string ComposeEntry(StationInfo station, const ScoredLog& scored, int version, std::string_view createdBy);

}  // namespace velmora
