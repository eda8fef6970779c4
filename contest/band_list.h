// BandList: the distinct band names seen since the last reset, in the order
// each first arrived until the summary sorts them; bands that arrive after a
// sort go to the end. Removing QSOs never removes a band.
//
//   BandList bands;
//   bands.Add("20"); bands.Add("80"); bands.Add("20");
//   bands.SortForSummary();   // "80", "20"
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora {

class BandList {
 public:
  int size() const { return static_cast<int>(names_.size()); }
  const std::string& operator[](int index) const { return names_[static_cast<std::size_t>(index)]; }
  const std::vector<std::string>& names() const { return names_; }
  std::vector<std::string>::const_iterator begin() const { return names_.begin(); }
  std::vector<std::string>::const_iterator end() const { return names_.end(); }

  // Appends `band` unless it is already listed (exact comparison).
  void Add(std::string_view band);

  // Puts the list in the order the summary shows it (see SortBands).
  void SortForSummary();

  // Empties the list and releases the storage.
  void Clear();

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> known_;
};

// Orders band names as the summary lists them: descending by the name with
// "0" put in front up to 20 characters, as the exchange sort that swaps
// position i with every later j whose key is greater orders them. Names that
// are whole numbers of metres come out 160, 80, 40, 20, 15, 10. It takes
// n log n; only in a list of over 512 names where keys repeat do names with
// equal keys keep their arrival order instead of the exchange sort's.
void SortBands(std::vector<std::string>& bands);

}  // namespace velmora
