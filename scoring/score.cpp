#include "scoring/score.h"

#include <functional>
#include <unordered_map>

#include "contest/callsign.h"
#include "contest/exchange.h"
#include "contest/intake.h"
#include "contest/regions.h"
#include "contest/round.h"
#include "contest/summary_text.h"

namespace velmora {
namespace {

std::string Minute(const DateTime& time) { return time.Format("%Y-%m-%d %H%M"); }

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

// A QSO's half-hour round on its UTC date, with its call, band and mode.
struct RoundKey {
  std::string_view call, band, mode;
  std::int64_t day = 0;
  int round = 0;
  bool operator==(const RoundKey&) const = default;
};

struct RoundKeyHash {
  std::size_t operator()(const RoundKey& key) const {
    const std::hash<std::string_view> text;
    std::size_t hash = text(key.call);
    for (const std::size_t part : {text(key.band), text(key.mode), std::hash<std::int64_t>()(key.day * 64 + key.round)}) {
      hash = hash * 1000003u ^ part;
    }
    return hash;
  }
};

RoundKey RoundKeyOf(const LogQso& qso) {
  const CivilTime civil = qso.time.Civil().value_or(CivilTime{});
  return {qso.call, qso.band, qso.mode, static_cast<std::int64_t>(civil.year) * 400 + civil.month * 32 + civil.day,
          RoundOfDay(qso.time)};
}

std::string PrefixOf(const CountryFile& countries, std::string_view call) {
  const Country* country = countries.CountryOf(call);
  return country ? country->primaryPrefix : std::string();
}

// The place of `qso` in its log's list.
std::int32_t IndexOf(const LogFile& log, const LogQso& qso) { return static_cast<std::int32_t>(&qso - log.qsos.data()); }

}  // namespace

ScoreReport ScoreLog(const LogFile& log, const CountryFile& countries, const ScoreOptions& options) {
  ScoreReport report;
  report.call = options.call.empty() ? log.ownCall : NormalCall(options.call);
  report.warnings = log.warnings;
  report.qsos = log.qsos.size();
  report.xQsos = log.xQsos;

  report.contestLog = std::make_unique<QsoLog>();
  QsoLog& contestLog = *report.contestLog;
  BandList bands;
  std::vector<const LogQso*> logged;  // the LogQso of each record of the contest log
  report.contestIndex.assign(log.qsos.size(), -1);
  for (const LogQso& qso : log.qsos) {
    if (!qso.problem.empty()) {
      report.refused.push_back({qso.Where(), std::string(qso.call), std::string(qso.problem), IndexOf(log, qso)});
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
    const IntakeOutcome outcome = TakeQso(contestLog, bands, record);
    if (outcome != IntakeOutcome::kLogged) {
      std::string reason = Reason(outcome);
      if (outcome == IntakeOutcome::kNoContestMode) {
        reason += " (" + (qso.mode.empty() ? std::string("none") : std::string(qso.mode)) + ")";
      }
      report.refused.push_back({qso.Where(), std::string(qso.call), reason, IndexOf(log, qso)});
      continue;
    }
    report.contestIndex[static_cast<std::size_t>(IndexOf(log, qso))] = static_cast<std::int32_t>(logged.size());
    logged.push_back(&qso);
  }
  report.counted = logged.size();

  // The title's dates, cut out of the date-time text as the plug-in does.
  std::optional<DateTime> first = options.period.start, last = options.period.end;
  for (const LogQso* qso : logged) {
    if (!options.period.start && (!first || qso->time.days < first->days)) first = qso->time;
    if (!options.period.end && (!last || qso->time.days > last->days)) last = qso->time;
  }
  report.startText = first ? first->Format().substr(0, 5) : "";
  report.endText = last ? last->Format().substr(0, 10) : "";

  bands.SortForSummary();
  report.summary = Summarize(contestLog, bands);
  report.score = report.summary.score;
  report.summaryText = SummaryText({report.startText, report.endText, report.call}, report.summary);

  // Checks the host cannot make.
  std::unordered_map<RoundKey, const LogQso*, RoundKeyHash> rounds;
  rounds.reserve(logged.size());
  std::vector<bool>& repeated = report.repeated;
  repeated.assign(logged.size(), false);
  for (std::size_t at = 0; at < logged.size(); ++at) {
    const LogQso& qso = *logged[at];
    const std::string source = qso.Where(), call(qso.call);
    const std::int32_t index = IndexOf(log, qso);
    const auto [earlier, firstInRound] = rounds.emplace(RoundKeyOf(qso), &qso);
    if (!firstInRound) {
      repeated[at] = true;
      report.repeats.push_back({call, std::string(qso.band), std::string(qso.mode), earlier->second->Where(), source,
                                Minute(qso.time), IndexOf(log, *earlier->second), index});
    }
    if (!options.period.Contains(qso.time)) {
      report.outsidePeriod.push_back({source, call, "at " + Minute(qso.time), index});
    }
    if (!IsValidExchange(qso.exchRcvd, 0)) {
      report.invalidExchanges.push_back({source, call, "received exchange \"" + std::string(qso.exchRcvd) + "\"", index});
    }
    if (!LooksLikeCallsign(qso.call)) report.unlikeCallsigns.push_back({source, call, "does not look like a callsign", index});
    if (qso.call.find('/') != std::string::npos) {
      const std::string base(BaseCall(qso.call));
      const std::string where = PrefixOf(countries, qso.call), home = PrefixOf(countries, base);
      const QsoRecord counted = contestLog[static_cast<int>(at)];
      if (where != home) {
        report.regionNotes.push_back({source, call,
                                      "signs from " + (where.empty() ? std::string("no country") : where) +
                                          ", the call alone is " + home + "; counted as " + where +
                                          (counted.region.empty() ? "" : ", region " + counted.region), index});
      } else if (!counted.region.empty()) {
        const char* homeRegion = RegionOfCall(base.c_str());
        if (homeRegion == nullptr || counted.region != homeRegion) {
          report.regionNotes.push_back({source, call,
                                        "counted as region " + counted.region + " by the call's own digit", index});
        }
      }
    }
    if (options.superCheck != nullptr && !options.superCheck->Contains(qso.call)) {
      report.notInSuperCheck.push_back({source, call, "not in the super-check list", index});
    }
  }
  // The score without the later QSO of each round repeat.
  report.scoreWithoutRepeats = report.repeats.empty() ? report.score : Summarize(contestLog, bands, &repeated).score;
  return report;
}

}  // namespace velmora
