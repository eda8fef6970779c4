// The country file Debian installs (hamradio-files), read once per program
// for the tests and benchmarks that resolve real calls.
#pragma once

#include "logs/country_file.h"

namespace velmora::testing {

inline constexpr const char* kInstalledCountryFile = "/usr/share/hamradio-files/cty.dat";

// The entities of kInstalledCountryFile; none when it is missing.
const CountryFile& InstalledCountries();

}  // namespace velmora::testing
