/*
 * Goes through the text once, line by line, splits each line at its first colon and sorts it by
 * the name before it into QSO lines, log markers and header tags. The tokens of all QSO lines
 * share one vector, in which each CabrilloQso holds a range. A line that does not fit is noted in
 * problems and the reading goes on. Names, values and tokens are views into the caller's bytes.
 */
#include "logs/cabrillo_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "contest/ascii.h"

namespace velmora {
namespace {

bool SameName(std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); }

// Blanks between columns: one table lookup a byte, as every byte of a QSO
// line is looked at.
constexpr auto kBlanks = [] {
  std::array<bool, 256> blanks{};
  for (const char c : {' ', '\t', '\r', '\v', '\f'}) blanks[static_cast<unsigned char>(c)] = true;
  return blanks;
}();

// The cast keeps bytes above 127, which are negative where char is signed, from indexing before
// the table.
bool IsBlank(char c) { return kBlanks[static_cast<unsigned char>(c)]; }

std::string_view Trimmed(std::string_view text) { return velmora::Trimmed(text, kLineBlanks); }

Phrase AtLine(PhraseId id, std::size_t line, std::string_view text = {}) {
  Phrase phrase{id, {std::to_string(line)}};
  if (!text.empty()) phrase.values.emplace_back(text.substr(0, 40));
  return phrase;
}

// The header lines a Cabrillo log may hold (3.0, and 2.0's names): among
// the QSO lines, a line with another tag is no header line but a stray.
bool IsHeaderTag(std::string_view name) {
  static constexpr std::string_view kTags[] = {
      "CALLSIGN", "CONTEST", "CATEGORY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB", "CREATED-BY", "EMAIL",
      "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "OPERATORS", "OFFTIME", "SOAPBOX", "ARRL-SECTION",
      "IOTA-ISLAND-NAME", "DEBUG"};
  // The table is in capitals and compared exactly, so the name is raised first; the prefixes admit
  // whole families such as CATEGORY-BAND.
  const std::string upper = AsciiUpper(name);
  if (upper.starts_with("CATEGORY-") || upper.starts_with("ADDRESS-") || upper.starts_with("X-")) return true;
  return std::find(std::begin(kTags), std::end(kTags), upper) != std::end(kTags);
}

}  // namespace

std::string_view CabrilloLog::Tag(std::string_view name) const {
  for (const CabrilloTag& tag : tags) {
    if (SameName(tag.name, name)) return tag.value;
  }
  return {};
}

std::vector<std::string_view> CabrilloLog::Tags(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const CabrilloTag& tag : tags) {
    if (SameName(tag.name, name)) values.push_back(tag.value);
  }
  return values;
}

CabrilloLog ReadCabrillo(std::string_view bytes) {
  CabrilloLog log;
  std::size_t line = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const void* lineEnd = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    const std::size_t end =
        lineEnd == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(lineEnd) - bytes.data());
    const std::string_view text = Trimmed(bytes.substr(at, end - at));
    // When the last line has no line end, `end` is bytes.size() and this goes one past it, which
    // ends the loop.
    at = end + 1;
    ++line;
    if (text.empty()) continue;
    // Only the first colon splits: "SOAPBOX: Rig: 100 W" has the value "Rig: 100 W".
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      log.problems.push_back(AtLine(PhraseId::kNotCabrilloLine, line, text));
      continue;
    }
    const std::string_view name = Trimmed(text.substr(0, colon));
    const std::string_view value = Trimmed(text.substr(colon + 1));
    // The line is still read as usual, so a QSO line after END-OF-LOG is kept in qsos.
    if (log.ended) log.problems.push_back(AtLine(PhraseId::kAfterEndOfLog, line));
    if (SameName(name, "QSO")) {
      if (!log.started) log.problems.push_back(AtLine(PhraseId::kQsoBeforeStart, line));
      CabrilloQso qso;
      qso.line = line;
      // With two tokens already in the log, "QSO: 14025 CW" gets firstToken 2 and tokenCount 2. A
      // QSO line without tokens is kept too, with a count of 0.
      qso.firstToken = log.tokens.size();
      const char* from = value.data();
      const char* const last = value.data() + value.size();
      while (from < last) {
        while (from < last && IsBlank(*from)) ++from;
        const char* to = from;
        while (to < last && !IsBlank(*to)) ++to;
        if (to > from) log.tokens.emplace_back(from, static_cast<std::size_t>(to - from));
        from = to;
      }
      qso.tokenCount = log.tokens.size() - qso.firstToken;
      log.qsos.push_back(qso);
    } else if (SameName(name, "X-QSO")) {
      ++log.xQsos;
    } else if (SameName(name, "START-OF-LOG")) {
      if (log.started) log.problems.push_back(AtLine(PhraseId::kSecondStart, line));
      log.started = true;
      // A second START-OF-LOG replaces the version of the first.
      log.version = value;
    } else if (SameName(name, "END-OF-LOG")) {
      log.ended = true;
    } else if (!log.qsos.empty() && !IsHeaderTag(name)) {
      // "QS0: ..." among the QSO lines is a damaged QSO line, not a header line.
      log.problems.push_back(AtLine(PhraseId::kStrayLine, line, text));
    } else {
      // Before the first QSO line any other name is kept as a tag, known or not; after it, only a
      // name that IsHeaderTag accepts.
      log.tags.push_back({line, name, value});
    }
  }
  if (!log.started) log.problems.push_back({PhraseId::kNoStartOfLog});
  // A file with neither marker gets only the missing start reported.
  if (!log.ended && log.started) log.problems.push_back({PhraseId::kNoEndOfLog});
  return log;
}

}  // namespace velmora
