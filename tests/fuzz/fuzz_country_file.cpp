// The country file reader on any bytes, and a lookup of calls made from the
// same bytes: an entity found is one of the file's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logs/country_file.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::Require;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CountryFile file = ReadCountryFile(bytes);
  for (std::size_t from = 0; from < size && from < 4096; from += 7) {
    const Country* country = file.CountryOf(bytes.substr(from, 12));
    if (country == nullptr) continue;
    Require(country >= file.countries().data() && country < file.countries().data() + file.countries().size(),
            "an entity found is one of the file's");
    Require(!country->primaryPrefix.empty(), "an entity has its primary prefix");
  }
  return 0;
}
