// The committee's cross-check: every QSO of every submitted log held to the
// other station's log. Each log is first scored as `velmora score` scores
// it (refusals, round repeats, the period); then each counted QSO of A with
// B looks for B's QSO with A on the same band and mode within the window,
// one to one, nearest in time first, after each log's clock offset is
// taken out. What is left unmatched is a busted call, a partner's error, not
// in log, unique or not checkable.
//
//   CheckResult result = CheckContest(entries, countries, options);
//   for (const CheckedLog& log : result.logs) log.checkedScore;
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest/contest_period.h"
#include "contest/date_time.h"
#include "logs/country_file.h"
#include "logs/log_file.h"
#include "scoring/committee_decision.h"
#include "scoring/score.h"

namespace velmora {

enum class Outcome : std::uint8_t {
  kConfirmed,
  kBustedCall,
  kBustedExchange,
  kNotInLog,
  kPartnersError,
  kUnique,
  kNotCheckable,
  kRoundRepeat,
  kRemoved,  // outside the period, or refused as `velmora score` refuses it
};
inline constexpr std::size_t kOutcomes = 9;

// "confirmed", "busted call", ... as the reports name them.
const char* OutcomeName(Outcome outcome);
// Whether the QSO keeps its points, and whether it costs a penalty.
bool OutcomeCounts(Outcome outcome);
bool OutcomePenalized(Outcome outcome);
// Whether an entrant's report lists the QSO: all but the confirmed and the
// not checkable, which count without a doubt.
bool OutcomeFlagged(Outcome outcome);

struct CheckOptions {
  ContestPeriod period;                // UTC
  int windowMinutes = 3;               // how far apart two sides of a QSO may be logged
  int penalty = 3;                     // times a penalized QSO's points, off the points total
  // A clock this far off (or more), consistent over a log, is taken out.
  int clockMinutes = 2;
  unsigned threads = 0;  // logs scored side by side; 0: one thread per core
  // The committee's decisions on single QSOs, applied after the matching.
  std::vector<CommitteeDecision> decisions;
};

// One submitted log, as read.
struct CheckEntry {
  std::string file;  // its name, for the reports
  LogFile log;
};

struct CheckedQso {
  Outcome outcome = Outcome::kRemoved;
  std::int32_t partnerLog = -1;  // index into CheckResult::logs of the log holding the other side
  std::int32_t partnerQso = -1;  // index into that log's QSOs
  std::int32_t decision = -1;    // index into CheckOptions::decisions where the committee decided it
};

// Whether an entrant's report lists the QSO: flagged, or decided by the committee.
inline bool QsoReported(const CheckedQso& qso) { return OutcomeFlagged(qso.outcome) || qso.decision >= 0; }

struct CheckedLog {
  std::string file;
  std::string call;
  // The name its report and page take (".ubn", ".html"): the call as the
  // plug-in names its entry, distinct among the check's logs; see
  // EntrantFileBases.
  std::string fileBase;
  std::string category;
  ScoreReport claimed;             // as `velmora score` scores it
  std::vector<CheckedQso> qsos;    // one per QSO of the file
  std::int32_t clockOffsetMinutes = 0;  // taken out of its times
  std::int32_t checkedQsos = 0;
  std::int32_t checkedPoints = 0;  // after penalties
  std::int32_t penalties = 0;
  std::int32_t checkedRegions = 0;
  std::int32_t checkedDxcc = 0;
  std::int32_t checkedScore = 0;
  std::array<std::int32_t, kOutcomes> outcomeCounts{};
};

// A log of the folder left out of the check, and why: what its reader said
// of a file that is no log (`notALog`), or the check's own reason.
struct NotChecked {
  std::string file;
  Phrase why;
  bool notALog = false;
};

struct CheckResult {
  std::vector<CheckEntry> entries;  // the logs read, in the order of `logs`
  std::vector<CheckedLog> logs;     // sorted by call
  std::vector<NotChecked> problems;  // logs that could not be checked, and why
  CheckOptions options;
  // Decisions that name no QSO the check could decide: indexes into
  // options.decisions, with whether the call sent no log at all.
  struct UnusedDecision {
    std::size_t decision = 0;
    bool noLog = false;
  };
  std::vector<UnusedDecision> unusedDecisions;
};

// Checks every entry against the others. Entries without an own call are
// listed in `problems` and left out; so is a second log of the same call.
CheckResult CheckContest(std::vector<CheckEntry> entries, const CountryFile& countries, const CheckOptions& options);

// The file bases of the logs' calls, in their order: the plug-in's file
// name of the call (FileBaseOf) where no other call gives the same name,
// ignoring case as Windows does. Where several do, the call that is its own
// file name keeps it and the others get "~" and eight hex digits of a hash
// of the call, so "UA3XYZ_P" stays "UA3XYZ_P" and "UA3XYZ/P" becomes
// "UA3XYZ_P~1f0c2d3e"; the same calls always give the same names.
std::vector<std::string> EntrantFileBases(const std::vector<std::string>& calls);

// The scoring options of the check's period.
ScoreOptions ScoreOptionsOf(const CheckOptions& options);


}  // namespace velmora
