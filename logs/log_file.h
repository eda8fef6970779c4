// A log from any logger, as the contest sees it: the format recognised from
// the content, the own call, and every QSO with the contest's fields (band
// in metres, contest mode names, kHz, exchanges, UTC time), or with the
// reason it cannot be used. No record is dropped: each one is a LogQso.
//
//   LogFile log = ReadLog(bytes, {.digitalMode = ""});
//   if (log.format == LogFormat::kUnknown) fail(Words(log.error, language));
//   for (const LogQso& qso : log.qsos) if (!qso.problem.empty()) list(qso.number, PackedWords(qso.problem, language));
//
// What the readers say (why a record cannot be used, why a file is no log,
// what is odd about it) are phrases (contest/phrase.h) the reports word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contest/date_time.h"
#include "contest/phrase.h"
#include "contest/text_encoding.h"
#include "logs/text_arena.h"

namespace velmora {

enum class LogFormat { kUnknown, kAdif, kAdx, kCabrillo };

// "ADIF", "ADX", "Cabrillo" or "unknown".
const char* FormatName(LogFormat format);

// The format of a log from its first bytes: XML with an <ADX> element,
// START-OF-LOG, or ADIF fields (<EOH>, <EOR> or a <NAME:LENGTH> tag).
LogFormat DetectFormat(std::string_view bytes);

// One record of the file. Its texts live in the LogFile's arena: a LogQso
// is valid as long as the LogFile it came from.
struct LogQso {
  std::string_view call;  // upper-cased, without blanks at either end
  std::string_view band;  // in metres: "80", "20", "2", "70cm"
  std::string_view mode;  // the contest's names where they apply: "CW", "SSB", "BPSK63"
  std::string_view rstSent, rstRcvd;
  std::string_view exchSent, exchRcvd;
  std::string_view problem;  // why it cannot be used, as packed phrases; empty when it can
  std::string_view note;     // something odd that did not stop it, as packed phrases
  DateTime time = DateTime::Null();
  std::int32_t freqKHz = 0;
  std::uint32_t number = 0;  // of the record (ADIF, ADX) or of the line (Cabrillo)
  bool onLine = false;       // `number` is a line
};

struct LogFile {
  LogFormat format = LogFormat::kUnknown;
  Phrase error;         // why the file could not be read at all
  std::string ownCall;  // CALLSIGN, STATION_CALLSIGN or OPERATOR; may be empty
  std::string version;  // of a Cabrillo log: "2.0", "3.0"
  std::vector<LogQso> qsos;
  std::size_t xQsos = 0;              // Cabrillo X-QSO lines, not scored
  std::vector<Phrase> warnings;       // about the whole file
  std::vector<std::pair<std::string, std::string>> cabrilloTags;  // the header, its values in UTF-8
  TextArena texts;                    // the QSOs' texts
};

struct ReadOptions {
  // The BPSK rate of Cabrillo "DG" QSOs ("BPSK31", "BPSK63", "BPSK125");
  // empty: they are refused, as the rate is not known.
  std::string digitalMode;
  // The code page of the header's texts (name, address, soapbox...) where
  // they are not UTF-8: they are made UTF-8 as they are read.
  TextEncoding encoding = TextEncoding::kCp1251;
};

LogFile ReadLog(std::string_view bytes, const ReadOptions& options);

}  // namespace velmora
