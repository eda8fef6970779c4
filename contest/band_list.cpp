#include "contest/band_list.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr std::size_t kBandKeyWidth = 20;
// Beyond this many names the exchange sort (quadratic) is not run even when
// keys repeat: such names keep their arrival order among themselves.
constexpr std::size_t kExchangeSortLimit = 512;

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
  // would swap nothing.
  bool ordered = true;
  for (std::size_t i = 1; i < keys.size() && ordered; ++i) ordered = !(keys[i - 1] < keys[i]);
  if (ordered) return;

  // Distinct keys have exactly one descending order, which any sort finds;
  // only names with equal keys ("80" and "080") are placed by the exchange
  // sort's own swaps. So sort in n log n, and run the exchange sort itself
  // only when keys repeat in a list of a size a contest has.
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
  bool keysRepeat = false;
  for (std::size_t i = 1; i < order.size() && !keysRepeat; ++i) keysRepeat = keys[order[i - 1]] == keys[order[i]];
  if (!keysRepeat || keys.size() > kExchangeSortLimit) {
    std::vector<std::string> sorted;
    sorted.reserve(bands.size());
    for (const std::size_t at : order) sorted.push_back(std::move(bands[at]));
    bands.swap(sorted);
    return;
  }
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
