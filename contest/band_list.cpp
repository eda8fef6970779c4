#include "contest/band_list.h"

namespace velmora {
namespace {

constexpr std::size_t kBandKeyWidth = 20;

std::string BandKey(const std::string& band) {
  if (band.size() >= kBandKeyWidth) return band;
  return std::string(kBandKeyWidth - band.size(), '0') + band;
}

}  // namespace

void BandList::Add(std::string_view band) {
  if (known_.emplace(band).second) names_.emplace_back(band);
}

void BandList::SortForSummary() { SortBands(names_); }

void BandList::Clear() {
  std::vector<std::string>().swap(names_);
  std::unordered_set<std::string>().swap(known_);
}

void SortBands(std::vector<std::string>& bands) {
  std::vector<std::string> keys;
  keys.reserve(bands.size());
  for (const std::string& band : bands) keys.push_back(BandKey(band));
  // Already in order (every later call after the first): the exchange sort
  // would swap nothing, so skip its quadratic pass.
  bool ordered = true;
  for (std::size_t i = 1; i < keys.size() && ordered; ++i) ordered = !(keys[i - 1] < keys[i]);
  if (ordered) return;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[i] < keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(bands[i], bands[j]);
      }
    }
  }
}

}  // namespace velmora
