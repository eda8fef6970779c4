/*
 * Reads and parses the whole file on the first call, then returns the same function-local static
 * on later ones.
 */
#include "simulation/installed_countries.h"

#include <fstream>
#include <sstream>

namespace velmora::testing {

const CountryFile& InstalledCountries() {
  static const CountryFile countries = [] {
    std::ifstream in(kInstalledCountryFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return ReadCountryFile(bytes.str());
  }();
  return countries;
}

}  // namespace velmora::testing
