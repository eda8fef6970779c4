// A log from any logger, as the contest sees it: the format recognised from
// the content, the own call, and every QSO with the contest's fields (band
// in metres, contest mode names, kHz, exchanges, UTC time), or with the
// reason it cannot be used. No record is dropped: each one is a LogQso.
//
//   LogFile log = ReadLog(bytes, {.digitalMode = ""});
//   if (log.format == LogFormat::kUnknown) fail(log.error);
//   for (const LogQso& qso : log.qsos) if (!qso.problem.empty()) list(qso.where, qso.problem);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contest/date_time.h"

namespace velmora {

enum class LogFormat { kUnknown, kAdif, kAdx, kCabrillo };

// "ADIF", "ADX", "Cabrillo" or "unknown".
const char* FormatName(LogFormat format);

// The format of a log from its first bytes: XML with an <ADX> element,
// START-OF-LOG, or ADIF fields (<EOH>, <EOR> or a <NAME:LENGTH> tag).
LogFormat DetectFormat(std::string_view bytes);

struct LogQso {
  std::string where;  // "record 12" (ADIF, ADX) or "line 40" (Cabrillo)
  std::string call;   // upper-cased, without blanks at either end
  std::string band;   // in metres: "80", "20", "2", "70cm"
  std::string mode;   // the contest's names where they apply: "CW", "SSB", "BPSK63"
  std::string rstSent, rstRcvd;
  std::string exchSent, exchRcvd;
  std::int32_t freqKHz = 0;
  DateTime time = DateTime::Null();
  std::string problem;  // why it cannot be used; empty when it can
  std::string note;     // something odd that did not stop it
};

struct LogFile {
  LogFormat format = LogFormat::kUnknown;
  std::string error;    // why the file could not be read at all
  std::string ownCall;  // CALLSIGN, STATION_CALLSIGN or OPERATOR; may be empty
  std::string version;  // of a Cabrillo log: "2.0", "3.0"
  std::vector<LogQso> qsos;
  std::size_t xQsos = 0;              // Cabrillo X-QSO lines, not scored
  std::vector<std::string> warnings;  // about the whole file
  std::vector<std::pair<std::string, std::string>> cabrilloTags;  // the header, for an entry
};

struct ReadOptions {
  // The BPSK rate of Cabrillo "DG" QSOs ("BPSK31", "BPSK63", "BPSK125");
  // empty: they are refused, as the rate is not known.
  std::string digitalMode;
};

LogFile ReadLog(std::string_view bytes, const ReadOptions& options);

}  // namespace velmora
