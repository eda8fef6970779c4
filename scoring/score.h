// Scoring one log from any logger with the plug-in's own rules: every QSO
// goes through the contest core exactly as the host's QSOs go through the
// plug-in (the same refusals, regions and summary), and then the checks the
// host cannot make, as it sees one QSO at a time and no dates.
//
//   ScoreReport report = ScoreLog(log, countries, options);
//   report.summaryText;   // the plug-in's own summary for these QSOs
//   report.score;         // the claimed score, as the plug-in gives it
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest/contest_period.h"
#include "contest/date_time.h"
#include "contest/phrase.h"
#include "contest/qso_log.h"
#include "contest/summary.h"
#include "logs/country_file.h"
#include "logs/log_file.h"
#include "logs/super_check.h"

namespace velmora {

struct ScoreOptions {
  std::string call;                 // the own call; empty: the log's
  ContestPeriod period;             // an open side: the first or the last QSO names it
  const SuperCheck* superCheck = nullptr;  // null: no hints
};

// Where a QSO stands in its file: a line (Cabrillo) or a record (ADIF, ADX).
struct FilePlace {
  std::uint32_t number = 0;
  bool onLine = false;
};

// One QSO the report speaks about, and what it says: a phrase the reports
// word in the page's language.
struct QsoNote {
  FilePlace where;
  std::string call;
  std::vector<Phrase> what;  // one, or several for a record with more than one problem
  std::int32_t qso;          // its index in the log's QSOs
};

struct RoundRepeat {
  std::string call, band, mode;
  FilePlace first, second;    // where the two QSOs are
  std::string time;           // of the second, "2012-03-05 1215"
  std::int32_t firstQso, secondQso;  // their indexes in the log's QSOs
};

struct ScoreReport {
  std::string call;
  std::string startText, endText;  // as the summary's title shows them
  Summary summary;
  std::string summaryText;  // byte for byte the plug-in's result text
  std::int32_t score = 0;
  std::int32_t scoreWithoutRepeats = 0;
  std::size_t qsos = 0;         // QSO records of the file (X-QSO lines apart)
  std::size_t xQsos = 0;
  std::size_t counted = 0;      // in the contest log
  std::vector<QsoNote> refused;          // not in the contest log, with the reason
  std::vector<RoundRepeat> repeats;      // the same call, band and mode twice in a round of one date
  std::vector<QsoNote> outsidePeriod;
  std::vector<QsoNote> invalidExchanges;
  std::vector<QsoNote> unlikeCallsigns;
  std::vector<QsoNote> regionNotes;      // portable calls whose region or country the rule misses
  std::vector<QsoNote> notInSuperCheck;  // hints only
  std::vector<QsoNote> readNotes;        // records read despite something odd (a field's wrong length, FREQ)
  std::vector<Phrase> warnings;          // about the whole file
  // Per QSO of the file: its index in the contest log, or -1 when refused.
  std::vector<std::int32_t> contestIndex;
  // Per record of the contest log: the later QSO of a round repeat.
  std::vector<bool> repeated;
};

// What scoring gives: the report, and beside it the contest log of the QSOs
// that count (for the entry, the charts and the check), which whoever needs
// it takes as a parameter.
struct ScoredLog {
  ScoreReport report;
  QsoLog contestLog;
};

ScoredLog ScoreLog(const LogFile& log, const CountryFile& countries, const ScoreOptions& options);

}  // namespace velmora
