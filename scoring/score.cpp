/*
 * Scores one log by feeding its QSOs through the contest's intake into a contest log, summing that
 * up, and then noting what looks doubtful. Two numberings run through the code: a QSO's index in
 * the file and its position in the contest log, which drift apart as soon as one QSO is refused.
 * `logged_` leads from position to file index, `contestIndex` the other way. The later checks only
 * add notes to the report; they take nothing off the main score.
 */
#include "scoring/score.h"

#include <functional>
#include <unordered_map>

#include "contest/ascii.h"
#include "contest/callsign.h"
#include "contest/contest_name.h"
#include "contest/exchange.h"
#include "contest/intake.h"
#include "contest/regions.h"
#include "contest/round.h"
#include "contest/summary_text.h"

namespace velmora {
namespace {

std::string Minute(const DateTime& time) { return time.Format("%Y-%m-%d %H%M"); }

// Called for refusals; kLogged falls through to an empty phrase.
Phrase Reason(IntakeOutcome outcome, std::string_view mode) {
  switch (outcome) {
    case IntakeOutcome::kNoContestMode: return {PhraseId::kNoContestMode, {std::string(mode)}};
    case IntakeOutcome::kNoRxNumber: return {PhraseId::kNoExchange};
    case IntakeOutcome::kNoRegion: return {PhraseId::kNoRegion};
    case IntakeOutcome::kAlreadyLogged: return {PhraseId::kSameQsoTwice};
    case IntakeOutcome::kLogged: break;
  }
  return {};
}

FilePlace PlaceOf(const LogQso& qso) { return {qso.number, qso.onLine}; }

// A QSO's half-hour round on its UTC date, with its call, band and mode.
struct RoundKey {
  // Views, not copies: the text they point to must outlive the map that holds the keys.
  std::string_view call, band, mode;
  std::int64_t day = 0;
  int round = 0;
  bool operator==(const RoundKey&) const = default;
};

struct RoundKeyHash {
  std::size_t operator()(const RoundKey& key) const {
    const std::hash<std::string_view> text;
    std::size_t hash = text(key.call);
    // A day has 48 half-hours, so day * 64 leaves room for the round beside it. A collision costs
    // only time, as equality compares the fields themselves.
    for (const std::size_t part : {text(key.band), text(key.mode), std::hash<std::int64_t>()(key.day * 64 + key.round)}) {
      hash = hash * 1000003u ^ part;
    }
    return hash;
  }
};

// The day number need not be a true day count, only distinct for each date. December runs past 400
// but stays below the next January: 2026-12-31 gives 810400 + 384 + 31 = 810815, and 2027-01-01
// gives 810800 + 32 + 1 = 810833. Times without a civil date share the default one.
RoundKey RoundKeyOf(const LogQso& qso) {
  const CivilTime civil = qso.time.Civil().value_or(CivilTime{});
  return {qso.call, qso.band, qso.mode, static_cast<std::int64_t>(civil.year) * 400 + civil.month * 32 + civil.day,
          RoundOfDay(qso.time)};
}

// Empty when the country file knows no country for the call; NotePortableRegion relies on that to
// tell the case apart.
std::string PrefixOf(const CountryFile& countries, std::string_view call) {
  const Country* country = countries.CountryOf(call);
  return country ? country->primaryPrefix : std::string();
}

// The place of `qso` in its log's list.
// Scores one log in named steps; each fills its part of the report.
class LogScorer {
 public:
  LogScorer(const LogFile& log, const CountryFile& countries, const ScoreOptions& options)
      : log_(log), countries_(countries), options_(options) {}

  // The order matters. Warnings are copied before the Note steps append to them, the title's dates
  // must exist before Summarize writes them into the text, and repeats must be marked before
  // CountWithoutRepeats. Runs once per object, since the results are moved out at the end.
  ScoredLog Run() {
    report_.call = options_.call.empty() ? log_.ownCall : NormalCall(options_.call);
    report_.warnings = log_.warnings;
    NoteOtherContest();
    report_.qsos = log_.qsos.size();
    report_.xQsos = log_.xQsos;
    TakeQsos();
    DateTheTitle();
    Summarize();
    CheckWhatTheHostCannot();
    CountWithoutRepeats();
    NoteClaimedScore();
    return {std::move(report_), std::move(contestLog_)};
  }

 private:
  // Each QSO into the contest log through the core's intake, as the
  // plug-in takes it; the refused ones noted with the reason.
  void TakeQsos() {
    // By file index, -1 meaning refused. With three QSOs and the second refused, contestIndex ends
    // as {0, -1, 1} and logged_ as {0, 2}.
    report_.contestIndex.assign(log_.qsos.size(), -1);
    for (std::size_t index = 0; index < log_.qsos.size(); ++index) {
      const LogQso& qso = log_.qsos[index];
      const auto at = static_cast<std::int32_t>(index);
      // A note does not refuse the QSO, and it is kept even if the QSO is refused further down.
      if (!qso.note.empty()) {
        report_.readNotes.push_back({PlaceOf(qso), std::string(qso.call), UnpackPhrases(qso.note), at});
      }
      // The reader already found these unusable, so they never reach the intake.
      if (!qso.problem.empty()) {
        report_.refused.push_back({PlaceOf(qso), std::string(qso.call), UnpackPhrases(qso.problem), at});
        continue;
      }
      QsoRecord record;
      record.call = qso.call;
      record.dxccPrefix = PrefixOf(countries_, qso.call);
      record.band = qso.band;
      record.mode = qso.mode;
      record.rstRcvd = qso.rstRcvd;
      record.rstSent = qso.rstSent;
      record.exchRcvd = qso.exchRcvd;
      record.exchSent = qso.exchSent;
      record.freqKHz = qso.freqKHz;
      record.time = qso.time;
      const IntakeOutcome outcome = TakeQso(contestLog_, bands_, record);
      if (outcome != IntakeOutcome::kLogged) {
        report_.refused.push_back({PlaceOf(qso), std::string(qso.call), {Reason(outcome, qso.mode)}, at});
        continue;
      }
      // Taken before the push, so it is the position the QSO is about to get. This holds as long
      // as the intake adds exactly one record for each kLogged.
      report_.contestIndex[index] = static_cast<std::int32_t>(logged_.size());
      logged_.push_back(index);
    }
    report_.counted = logged_.size();
  }

  // The title's dates, cut out of the date-time text as the plug-in does.
  void DateTheTitle() {
    // A bound set in the period is final; one left open is drawn from the counted QSOs by day,
    // whatever their order in the file. With neither, the text stays empty.
    std::optional<DateTime> first = options_.period.start, last = options_.period.end;
    for (const std::size_t index : logged_) {
      const DateTime& time = log_.qsos[index].time;
      if (!options_.period.start && (!first || time.days < first->days)) first = time;
      if (!options_.period.end && (!last || time.days > last->days)) last = time;
    }
    report_.startText = first ? first->Format().substr(0, 5) : "";
    report_.endText = last ? last->Format().substr(0, 10) : "";
  }

  void Summarize() {
    // Sorted once here; CountWithoutRepeats later uses the same list in this order.
    bands_.SortForSummary();
    // Qualified because the member of the same name hides the free function.
    report_.summary = velmora::Summarize(contestLog_, bands_);
    report_.score = report_.summary.score;
    report_.summaryText = SummaryText({report_.startText, report_.endText, report_.call}, report_.summary);
  }

  // Round repeats, the period, exchanges, the look of calls, portable calls'
  // regions and the super-check list, for every QSO that counts.
  void CheckWhatTheHostCannot() {
    std::unordered_map<RoundKey, std::int32_t, RoundKeyHash> rounds;
    rounds.reserve(logged_.size());
    // By contest log position, unlike the file indexes in the notes, because Summarize takes it
    // alongside contestLog_.
    report_.repeated.assign(logged_.size(), false);
    for (std::size_t at = 0; at < logged_.size(); ++at) {
      const auto index = static_cast<std::int32_t>(logged_[at]);
      const LogQso& qso = log_.qsos[logged_[at]];
      const FilePlace source = PlaceOf(qso);
      const std::string call(qso.call);
      // emplace keeps the first entry, so a third QSO in the round is reported against the first,
      // not the second.
      const auto [earlier, firstInRound] = rounds.emplace(RoundKeyOf(qso), index);
      if (!firstInRound) {
        report_.repeated[at] = true;
        const LogQso& first = log_.qsos[static_cast<std::size_t>(earlier->second)];
        report_.repeats.push_back({call, std::string(qso.band), std::string(qso.mode), PlaceOf(first), source,
                                   Minute(qso.time), earlier->second, index});
      }
      if (!options_.period.Contains(qso.time)) {
        report_.outsidePeriod.push_back({source, call, {{PhraseId::kAtTime, {Minute(qso.time)}}}, index});
      }
      if (!IsValidExchange(qso.exchRcvd, 0)) {
        report_.invalidExchanges.push_back(
            {source, call, {{PhraseId::kReceivedExchange, {std::string(qso.exchRcvd)}}}, index});
      }
      if (!LooksLikeCallsign(qso.call)) {
        report_.unlikeCallsigns.push_back({source, call, {{PhraseId::kNotACallsign}}, index});
      }
      // Reads the record from the contest log rather than the file's QSO, as the region is found
      // there.
      if (qso.call.find('/') != std::string::npos) NotePortableRegion(qso, contestLog_[static_cast<int>(at)], index);
      if (options_.superCheck != nullptr && !options_.superCheck->Contains(qso.call)) {
        report_.notInSuperCheck.push_back({source, call, {{PhraseId::kNotInSuperCheck}}, index});
      }
    }
  }

  // A call with "/" parts counts where it signs from: noted when that is
  // not where the call alone is, or when its region is not the call's own.
  void NotePortableRegion(const LogQso& qso, const QsoRecord& counted, std::int32_t index) {
    const FilePlace source = PlaceOf(qso);
    const std::string call(qso.call);
    const std::string base(BaseCall(qso.call));
    const std::string where = PrefixOf(countries_, qso.call), home = PrefixOf(countries_, base);
    if (where != home) {
      // Reached when the full call and the bare call give different prefixes. An empty `where`
      // means the full call matches no country, so only the home prefix can be named.
      const Phrase said = where.empty()              ? Phrase{PhraseId::kSignsFromNoCountry, {home}}
                          : counted.region.empty() ? Phrase{PhraseId::kSignsFrom, {where, home}}
                                                     : Phrase{PhraseId::kSignsFromRegion, {where, home, counted.region}};
      report_.regionNotes.push_back({source, call, {said}, index});
    } else if (!counted.region.empty()) {
      const char* homeRegion = RegionOfCall(base.c_str());
      // The null test comes first: a region string must not be compared with a null pointer. A
      // bare call without a region counts as a difference.
      if (homeRegion == nullptr || counted.region != homeRegion) {
        report_.regionNotes.push_back({source, call, {{PhraseId::kRegionByDigit, {counted.region}}}, index});
      }
    }
  }

  // A Cabrillo log that names another contest may be the wrong file.
  void NoteOtherContest() {
    for (const auto& [tag, value] : log_.cabrilloTags) {
      if (EqualsIgnoringCase(tag, "CONTEST") && !Trimmed(value, kLineBlanks).empty() && !NamesThisContest(value)) {
        report_.warnings.push_back({PhraseId::kOtherContest, {std::string(Trimmed(value, kLineBlanks))}});
      }
    }
  }

  // The score the header claims, beside the one the QSOs make.
  void NoteClaimedScore() {
    for (const auto& [tag, value] : log_.cabrilloTags) {
      const std::string_view claimed = Trimmed(value, kLineBlanks);
      // Compared as text with the score that still includes round repeats, so a claim of "01250"
      // against 1250 is noted too.
      if (EqualsIgnoringCase(tag, "CLAIMED-SCORE") && !claimed.empty() && claimed != std::to_string(report_.score)) {
        report_.warnings.push_back({PhraseId::kClaimedScoreDiffers, {std::string(claimed), std::to_string(report_.score)}});
      }
    }
  }

  // The score without the later QSO of each round repeat.
  void CountWithoutRepeats() {
    // Without repeats the second summing would give the same score, so it is skipped.
    report_.scoreWithoutRepeats =
        report_.repeats.empty() ? report_.score : velmora::Summarize(contestLog_, bands_, &report_.repeated).score;
  }

  // References, so log, countries and options must outlive the scorer; ScoreLog uses it up within
  // one call.
  const LogFile& log_;
  const CountryFile& countries_;
  const ScoreOptions& options_;
  ScoreReport report_;
  QsoLog contestLog_;
  BandList bands_;
  std::vector<std::size_t> logged_;  // the file's index of each record of the contest log
};

}  // namespace

ScoredLog ScoreLog(const LogFile& log, const CountryFile& countries, const ScoreOptions& options) {
  return LogScorer(log, countries, options).Run();
}

}  // namespace velmora
