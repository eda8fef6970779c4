/*
 * Reads a country list into two lookup tables, one of whole calls and one of prefixes, whose
 * entries are indexes into countries_, and finds the country of a call with them. ReadCountryFile
 * fills the tables and notes what it could not use in problems_. CountryOf tries the whole call
 * first, then takes a call with slashes apart to decide which part tells the place, and ByPrefix
 * settles the rest by the longest known prefix.
 */
#include "logs/country_file.h"

#include <algorithm>

#include "contest/ascii.h"
#include "contest/callsign.h"

namespace velmora {
namespace {

std::string_view Trimmed(std::string_view text) { return velmora::Trimmed(text, kBlanksAndLineEnds); }

// An alias without its zone, continent and offset overrides: "R0(19)[33]" is "R0".
std::string_view AliasName(std::string_view alias) {
  // Without an override find_first_of gives npos, and substr then takes the whole alias.
  const std::size_t cut = alias.find_first_of("([<{~");
  return Trimmed(alias.substr(0, cut));
}

// `call` with its call-area digit (the last digit of its prefix) replaced by `digit`.
std::string WithCallArea(std::string_view call, char digit) {
  std::string changed(call);
  std::size_t at = 0;
  // The prefix ends with the first digit after at least one character.
  for (std::size_t i = 1; i < changed.size(); ++i) {
    if (IsAsciiDigit(changed[i])) {
      at = i;
      while (at + 1 < changed.size() && IsAsciiDigit(changed[at + 1])) ++at;
      // For "UA1ABC" and '9' the search from index 1 stops at index 2 and gives "UA9ABC"; in
      // "9A1AA" the leading 9 is passed over and the 1 replaced. A call without such a digit comes
      // back unchanged.
      changed[at] = digit;
      return changed;
    }
  }
  return changed;
}

}  // namespace

CountryFile ReadCountryFile(std::string_view bytes) {
  CountryFile file;
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // An entity: eight fields ended by ':', then its aliases up to ';'.
    std::size_t fieldsStart = at;
    std::string_view fields[8];
    std::size_t count = 0;
    for (; count < 8; ++count) {
      const std::size_t colon = bytes.find(':', at);
      if (colon == std::string_view::npos) break;
      fields[count] = Trimmed(bytes.substr(at, colon - at));
      at = colon + 1;
    }
    // Counts the line ends from the end of the previous entity to the last colon found, so a
    // message names the line where the fields end, not where they start.
    const std::size_t entityLine = line + static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(fieldsStart),
                                                                                  bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())), '\n'));
    line = entityLine;
    if (count < 8) {
      // Blanks after the last ';' are a normal end of the file; other text there is reported.
      if (!Trimmed(bytes.substr(fieldsStart)).empty()) {
        file.problems_.push_back("line " + std::to_string(line) + ": an entity without its eight fields");
      }
      break;
    }
    const std::size_t semicolon = bytes.find(';', at);
    const std::size_t aliasesEnd = semicolon == std::string_view::npos ? bytes.size() : semicolon;
    const std::string_view aliases = bytes.substr(at, aliasesEnd - at);
    line += static_cast<std::size_t>(std::count(aliases.begin(), aliases.end(), '\n'));
    // Set before the checks below, so that an entity dropped there is passed over whole. Without a
    // ';' this lies past the end and stops the loop.
    at = aliasesEnd + 1;
    if (semicolon == std::string_view::npos) {
      file.problems_.push_back("line " + std::to_string(entityLine) + ": the aliases of " + std::string(fields[0]) +
                               " do not end with ';'");
    }

    Country country;
    country.name = fields[0];
    std::string_view primary = fields[7];
    if (!primary.empty() && primary.front() == '*') primary.remove_prefix(1);
    country.primaryPrefix = primary;
    country.continent = fields[3];
    if (country.primaryPrefix.empty()) {
      file.problems_.push_back("line " + std::to_string(entityLine) + ": " + country.name + " has no primary prefix");
      continue;
    }
    // An index stays right while countries_ grows. The primary prefix is not entered in prefixes_
    // by itself: it matches only when the aliases list it.
    const std::size_t index = file.countries_.size();
    file.countries_.push_back(std::move(country));
    for (std::size_t from = 0; from <= aliases.size();) {
      const std::size_t comma = std::min(aliases.find(',', from), aliases.size());
      const std::string_view alias = Trimmed(aliases.substr(from, comma - from));
      from = comma + 1;
      if (alias.empty()) continue;
      if (alias.front() == '=') {
        file.exactCalls_.emplace(NormalCall(AliasName(alias.substr(1))), index);
      } else {
        const std::string prefix = NormalCall(AliasName(alias));
        if (prefix.empty()) continue;
        // ByPrefix tries nothing longer than this, so a prefix entered without raising it might
        // never be found.
        file.longestPrefix_ = std::max(file.longestPrefix_, prefix.size());
        file.prefixes_.emplace(prefix, index);
      }
    }
  }
  return file;
}

const Country* CountryFile::ByPrefix(std::string_view call) const {
  // With "K" and "KH6" both known, "KH6ABC" finds "KH6" before "K" is tried.
  for (std::size_t length = std::min(call.size(), longestPrefix_); length > 0; --length) {
    const auto found = prefixes_.find(call.substr(0, length));
    if (found != prefixes_.end()) return &countries_[found->second];
  }
  return nullptr;
}

const Country* CountryFile::CountryOf(std::string_view rawCall) const {
  const std::string call = NormalCall(rawCall);
  if (call.empty()) return nullptr;
  if (const auto exact = exactCalls_.find(call); exact != exactCalls_.end()) return &countries_[exact->second];
  if (call.find('/') == std::string::npos) return ByPrefix(call);

  std::vector<std::string_view> parts;
  for (std::size_t from = 0; from <= call.size();) {
    const std::size_t slash = std::min(call.find('/', from), call.size());
    // Empty parts, as in a call that ends with '/', are dropped. The parts are views into `call`,
    // which must stay unchanged while they are used.
    if (slash > from) parts.push_back(std::string_view(call).substr(from, slash - from));
    from = slash + 1;
  }
  char callArea = 0;
  std::vector<std::string_view> kept;
  for (const std::string_view part : parts) {
    if (part == "MM" || part == "AM") return nullptr;  // at sea or in the air: no country
    // A lone digit is a new call area only while exactly one part is kept: "UA1ABC/9" is looked up
    // as "UA9ABC".
    if (part.size() == 1 && IsAsciiDigit(part[0]) && kept.size() == 1) {
      callArea = part[0];
      continue;
    }
    // The first part is kept even when it looks like a suffix.
    if (!kept.empty() && IsOperatingSuffix(part)) continue;
    kept.push_back(part);
  }
  if (kept.empty()) return nullptr;
  if (kept.size() == 1) {
    if (callArea != 0) return ByPrefix(WithCallArea(kept[0], callArea));
    // The call as written was not among the exact calls, but without its suffixes it may be.
    if (const auto exact = exactCalls_.find(kept[0]); exact != exactCalls_.end()) return &countries_[exact->second];
    return ByPrefix(kept[0]);
  }
  // A prefix before or after the call: the shorter part says where.
  const std::string_view where = kept[1].size() < kept[0].size() ? kept[1] : kept[0];
  // "EA8/UA1ABC" and "UA1ABC/EA8" both look up "EA8". Of two equally long parts the first decides,
  // and a third is not looked at.
  return ByPrefix(where);
}

}  // namespace velmora
