// Cabrillo 2.0 and 3.0 reading: the header tags, the tokens of every QSO
// line (columns vary between loggers, so they are split on white space and
// mapped later), X-QSO lines counted but not read, and what was wrong where.
//
//   CabrilloLog log = ReadCabrillo(bytes);          // `bytes` must outlive `log`
//   log.Tag("CALLSIGN");                             // "UA3XYZ"
//   for (const CabrilloQso& qso : log.qsos) log.Token(qso, 0);   // frequency
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "contest/phrase.h"

namespace velmora {

struct CabrilloTag {
  std::size_t line = 0;
  std::string_view name;   // as in the file, without the colon
  std::string_view value;  // without blanks at either end
};

struct CabrilloQso {
  std::size_t line = 0;
  std::size_t firstToken = 0;  // into CabrilloLog::tokens
  std::size_t tokenCount = 0;
};

struct CabrilloLog {
  std::string_view version;  // of START-OF-LOG: "2.0", "3.0"; empty when missing
  bool started = false;      // START-OF-LOG seen
  bool ended = false;        // END-OF-LOG seen
  std::vector<CabrilloTag> tags;
  std::vector<std::string_view> tokens;  // of every QSO line, in file order
  std::vector<CabrilloQso> qsos;
  std::size_t xQsos = 0;                 // X-QSO lines: not for scoring
  std::vector<Phrase> problems;          // about the file's shape, most with their line

  // The value of the first tag `name` (any case); empty when there is none.
  std::string_view Tag(std::string_view name) const;
  // Every value of tag `name`, in file order (ADDRESS, SOAPBOX repeat).
  std::vector<std::string_view> Tags(std::string_view name) const;
  std::string_view Token(const CabrilloQso& qso, std::size_t index) const {
    return index < qso.tokenCount ? tokens[qso.firstToken + index] : std::string_view();
  }
};

CabrilloLog ReadCabrillo(std::string_view bytes);

}  // namespace velmora
