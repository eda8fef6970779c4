/*
 * Replays a parsed log through the contest's intake one QSO at a time, then summarizes what was
 * accepted and looks at the accepted QSOs again for doubtful ones. The first loop of ScoreLog
 * fills the contest log and, beside it, a list of pointers to the source QSOs. The second loop
 * walks both by the same index, so the two must stay in step. Its findings are notes only: they
 * leave the score alone, and the score without round repeats is worked out separately at the end.
 */
#include "velmora/score.h"

#include <map>
#include <tuple>

#include "contest/exchange.h"
#include "contest/intake.h"
#include "contest/regions.h"
#include "contest/round.h"
#include "contest/summary_text.h"

namespace velmora {
namespace {

// Without a colon in the time: "2012-03-05 0800".
std::string Minute(const DateTime& time) { return time.Format("%Y-%m-%d %H%M"); }

// kLogged has no reason text and ends in "". The switch has no default, so a compiler can warn
// when a new outcome is not handled.
const char* Reason(IntakeOutcome outcome) {
  switch (outcome) {
    case IntakeOutcome::kNoContestMode: return "no contest mode";
    case IntakeOutcome::kNoRxNumber: return "no exchange received or sent";
    case IntakeOutcome::kNoRegion: return "a Russian station whose callsign names no region";
    case IntakeOutcome::kAlreadyLogged: return "the same QSO twice";
    case IntakeOutcome::kLogged: break;
  }
  return "";
}

// Upper-case ASCII only, whatever the locale: a call in lower case fails LooksLikeCallsign.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters and digits with at least one of each and a digit after the first
// character, parts joined by "/": what a callsign looks like.
bool LooksLikeCallsign(std::string_view call) {
  const std::string_view base = BaseCall(call);
  if (base.size() < 3 || base.size() > 12) return false;
  bool letter = false, digitAfterFirst = false;
  // A base of "R1AB" passes, with its digit in second place. "1ABC" fails, because its only digit
  // comes first, and "RABC" because it has none.
  for (std::size_t at = 0; at < base.size(); ++at) {
    if (!IsLetter(base[at]) && !IsDigit(base[at])) return false;
    letter = letter || IsLetter(base[at]);
    digitAfterFirst = digitAfterFirst || (at > 0 && IsDigit(base[at]));
  }
  // The parts around the base need no letter-and-digit mix, so "/P" or "/9" is accepted; here only
  // the characters are checked.
  for (const char c : call) {
    if (!IsLetter(c) && !IsDigit(c) && c != '/') return false;
  }
  return letter && digitAfterFirst;
}

// An unknown country gives "", which ScoreLog compares like any other prefix: two unknown ones
// count as equal.
std::string PrefixOf(const CountryFile& countries, std::string_view call) {
  const Country* country = countries.CountryOf(call);
  return country ? country->primaryPrefix : std::string();
}

}  // namespace

ScoreReport ScoreLog(const LogFile& log, const CountryFile& countries, const ScoreOptions& options) {
  ScoreReport report;
  report.call = options.call.empty() ? log.ownCall : NormalCall(options.call);
  report.warnings = log.warnings;
  report.qsos = log.qsos.size();
  report.xQsos = log.xQsos;

  // The report owns the contest log, so it outlives this function together with the summary made
  // from it.
  report.contestLog = std::make_unique<QsoLog>();
  QsoLog& contestLog = *report.contestLog;
  BandList bands;
  // Filled only on kLogged, so logged[n] belongs to contestLog[n]. The pointers lead into
  // log.qsos, which must not change while they are in use.
  std::vector<const LogQso*> logged;  // the LogQso of each record of the contest log
  for (const LogQso& qso : log.qsos) {
    // A QSO the reader already marked is refused with that text and never reaches TakeQso.
    if (!qso.problem.empty()) {
      report.refused.push_back({qso.where, qso.call, qso.problem});
      continue;
    }
    QsoRecord record;
    record.call = qso.call;
    record.dxccPrefix = PrefixOf(countries, qso.call);
    record.band = qso.band;
    record.mode = qso.mode;
    record.rstRcvd = qso.rstRcvd;
    record.rstSent = qso.rstSent;
    record.exchRcvd = qso.exchRcvd;
    record.exchSent = qso.exchSent;
    record.freqKHz = qso.freqKHz;
    record.time = qso.time;
    // QSOs go in by log order, and TakeQso sees only those accepted so far; changing the order
    // could change which of two equal QSOs is refused.
    const IntakeOutcome outcome = TakeQso(contestLog, bands, record);
    if (outcome != IntakeOutcome::kLogged) {
      std::string reason = Reason(outcome);
      // The offending mode is added: "FM" gives "no contest mode (FM)", an empty mode "no contest
      // mode (none)".
      if (outcome == IntakeOutcome::kNoContestMode) reason += " (" + (qso.mode.empty() ? "none" : qso.mode) + ")";
      report.refused.push_back({qso.where, qso.call, reason});
      continue;
    }
    logged.push_back(&qso);
  }
  report.counted = logged.size();

  // The title's dates, cut out of the date-time text as the plug-in does.
  std::optional<DateTime> first = options.start, last = options.end;
  // A date given in the options stands. Otherwise the earliest or latest accepted QSO sets it, so
  // refused QSOs do not stretch the title's period.
  for (const LogQso* qso : logged) {
    if (!options.start && (!first || qso->time.days < first->days)) first = qso->time;
    if (!options.end && (!last || qso->time.days > last->days)) last = qso->time;
  }
  report.startText = first ? first->Format().substr(0, 5) : "";
  report.endText = last ? last->Format().substr(0, 10) : "";

  bands.SortForSummary();
  report.summary = Summarize(contestLog, bands);
  report.score = report.summary.score;
  report.summaryText = SummaryText({report.startText, report.endText, report.call}, report.summary);

  // Checks the host cannot make.
  std::map<std::tuple<std::string, std::string, std::string, std::string, int>, const LogQso*> rounds;
  QsoLog withoutRepeats;
  for (std::size_t at = 0; at < logged.size(); ++at) {
    const LogQso& qso = *logged[at];
    // The date is part of the key because the round number is only that of the day: the same
    // station in the same round a day later is no repeat.
    const auto key = std::make_tuple(qso.call, qso.band, qso.mode, qso.time.Format("%Y%m%d"), RoundOfDay(qso.time));
    // emplace leaves an existing entry alone, so a third QSO in a round is also reported against
    // the first one, not the second.
    const auto [earlier, firstInRound] = rounds.emplace(key, &qso);
    if (!firstInRound) {
      report.repeats.push_back({qso.call, qso.band, qso.mode, earlier->second->where, qso.where, Minute(qso.time)});
    } else {
      (void)withoutRepeats.AppendUnlessLogged(contestLog[static_cast<int>(at)]);
    }
    // Both ends belong to the period: a QSO exactly at the start or end is not listed.
    if ((options.start && qso.time.days < options.start->days) || (options.end && qso.time.days > options.end->days)) {
      report.outsidePeriod.push_back({qso.where, qso.call, "at " + Minute(qso.time)});
    }
    if (!IsValidExchange(qso.exchRcvd, 0)) {
      report.invalidExchanges.push_back({qso.where, qso.call, "received exchange \"" + qso.exchRcvd + "\""});
    }
    if (!LooksLikeCallsign(qso.call)) report.unlikeCallsigns.push_back({qso.where, qso.call, "does not look like a callsign"});
    if (qso.call.find('/') != std::string::npos) {
      const std::string base(BaseCall(qso.call));
      const std::string where = PrefixOf(countries, qso.call), home = PrefixOf(countries, base);
      // The region is read back from the contest log, since the record built above was never given
      // one here.
      const QsoRecord counted = contestLog[static_cast<int>(at)];
      if (where != home) {
        report.regionNotes.push_back({qso.where, qso.call,
                                      "signs from " + (where.empty() ? std::string("no country") : where) +
                                          ", the call alone is " + home + "; counted as " + where +
                                          (counted.region.empty() ? "" : ", region " + counted.region)});
      } else if (!counted.region.empty()) {
        // The country is the same with and without the added part, so only the region can differ.
        // A note is made when the base call names another region or none at all.
        const char* homeRegion = RegionOfCall(base.c_str());
        if (homeRegion == nullptr || counted.region != homeRegion) {
          report.regionNotes.push_back({qso.where, qso.call,
                                        "counted as region " + counted.region + " by the call's own digit"});
        }
      }
    }
    if (options.superCheck != nullptr && !options.superCheck->Contains(qso.call)) {
      report.notInSuperCheck.push_back({qso.where, qso.call, "not in the super-check list"});
    }
  }
  // Takes the same band list as the full summary, so the two scores differ only by the repeated
  // QSOs.
  report.scoreWithoutRepeats = Summarize(withoutRepeats, bands).score;
  return report;
}

}  // namespace velmora
