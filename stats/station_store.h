// The station data's store: at a reset in entry mode the station data is
// read from the station INI file, shown in the station dialog and, after OK,
// written back and put into header form for the Cabrillo entry.
//
//   PrepareStation(state.station, platform, dialog, "UA3ABC/P");   // FileBase "UA3ABC_P"
#pragma once

#include <string>

#include "contest/station_info.h"
#include "platform/platform.h"
#include "platform/station_dialog.h"

namespace velmora {

inline constexpr const char* kStationIniPath = "Plugins\\KORVA.ini";
inline constexpr const char* kStationSection = "Settings";

// Reads the station data, shows it in `dialog` and, after OK, stores it back
// and puts Address and SoapBox into header form. After Cancel (or a dialog
// that cannot be shown) nothing is stored, and the values read are kept, in
// header form too. Returns when the dialog is closed, with the first failure
// to store a value (the values stay in memory and reach the entry anyway).
Status PrepareStation(StationInfo& station, Platform& platform, StationDialog& dialog, const std::string& myCall);

}  // namespace velmora
