// The country file cty.dat (the CT format the hobby's loggers share): each
// DXCC entity with its primary prefix, and the prefixes and exact calls that
// belong to it. CountryOf finds a callsign's entity as contest loggers do:
// an exact call first, then the longest prefix, with the usual handling of
// portable designators.
//
//   CountryFile countries = ReadCountryFile(bytes);   // bytes of cty.dat
//   countries.CountryOf("UA3ABC")->primaryPrefix;      // "UA"
//   countries.CountryOf("UA3ABC/9")->primaryPrefix;    // "UA9": the call area changed
//   countries.CountryOf("DL/UA3ABC")->primaryPrefix;   // "DL"
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

struct Country {
  std::string name;           // "European Russia"
  std::string primaryPrefix;  // "UA"; without the "*" of WAE-only entities
  std::string continent;      // "EU"
};

class CountryFile {
 public:
  // The entity of `call`, or nullptr when nothing matches (or the station is
  // maritime or aeronautical mobile, /MM or /AM, which is in no country).
  const Country* CountryOf(std::string_view call) const;

  const std::vector<Country>& countries() const { return countries_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  friend CountryFile ReadCountryFile(std::string_view bytes);
  const Country* ByPrefix(std::string_view call) const;

  std::vector<Country> countries_;
  // Looked up by a part of a call, without making a string of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using IndexByText = std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>;

  IndexByText exactCalls_;  // "=CALL" entries
  IndexByText prefixes_;
  std::size_t longestPrefix_ = 0;
  std::vector<std::string> problems_;  // "line 12: ...": entries that could not be read
};

// Reads the whole country file. Entries it cannot read are listed in
// problems(), with their lines; the rest is kept.
CountryFile ReadCountryFile(std::string_view bytes);

}  // namespace velmora
