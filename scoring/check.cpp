#include "scoring/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

#include "contest/ascii.h"
#include "contest/band_list.h"
#include "contest/callsign.h"
#include "contest/contest_modes.h"
#include "contest/station_info.h"
#include "contest/summary.h"
#include "contest/text_pool.h"
#include "scoring/parallel.h"

namespace velmora {
namespace {

constexpr std::int64_t kSecondsPerMinute = 60;

// Modes as the two sides of a QSO must agree on them: every BPSK rate is one
// family, since a Cabrillo 3.0 log writes them all as DG.
enum class ModeFamily : std::uint8_t { kCw, kSsb, kBpsk, kOther };

ModeFamily FamilyOf(std::string_view mode) {
  const ContestMode* contestMode = FindContestMode(mode);
  if (contestMode == nullptr) return ModeFamily::kOther;
  switch (contestMode->column) {
    case ModeColumn::kCw: return ModeFamily::kCw;
    case ModeColumn::kSsb: return ModeFamily::kSsb;
    default: return ModeFamily::kBpsk;
  }
}

int ModeColumnOf(std::string_view mode) {
  const ContestMode* contestMode = FindContestMode(mode);
  return contestMode == nullptr ? -1 : static_cast<int>(contestMode->column);
}

// One QSO that takes part in the matching.
struct Contact {
  std::uint32_t log = 0;      // index into the checked logs
  std::uint32_t qso = 0;      // index into that log's QSOs
  std::uint32_t worked = 0;   // the worked call's number
  std::uint32_t band = 0;     // the band's number
  ModeFamily family = ModeFamily::kOther;
  std::int8_t column = -1;    // the exact mode column (the BPSK rate)
  std::int64_t seconds = 0;   // as logged, from the day count's epoch
  std::int32_t partnerLog = -1;  // the log of the worked station, if it sent one
  std::int32_t partner = -1;  // index into the contacts of the other side, once matched
};

bool SameExchange(std::string_view a, std::string_view b) {
  if (AllDigits(a) && AllDigits(b)) {
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  }
  return a == b;
}

std::string CategoryOf(const LogFile& log) {
  for (const char* tag : {"CATEGORY", "X-VELMORA-CATEGORY"}) {
    for (const auto& [name, value] : log.cabrilloTags) {
      if (name == tag) return value;
    }
  }
  return {};
}

std::int64_t SecondsOf(const DateTime& time) { return std::llround(time.days * 86400.0); }

// The minute of the clock a time falls in (floored, before the epoch too).
std::int64_t MinuteOf(std::int64_t seconds) {
  return seconds >= 0 ? seconds / kSecondsPerMinute : -((-seconds + kSecondsPerMinute - 1) / kSecondsPerMinute);
}

// The minute most QSOs agree on, with its neighbours, as times within the
// window jitter; a tie goes to the minute more QSOs have exactly, then to
// the smaller offset. Returns the minute and the QSOs around it.
std::pair<std::int64_t, int> MostCommonMinute(const std::map<std::int64_t, int>& differences) {
  int best = 0, bestExact = 0;
  std::int64_t bestMinute = 0;
  for (const auto& [minute, count] : differences) {
    int around = count;
    for (const std::int64_t near : {minute - 1, minute + 1}) {
      if (const auto found = differences.find(near); found != differences.end()) around += found->second;
    }
    if (std::tie(around, count) > std::tie(best, bestExact) ||
        (around == best && count == bestExact && std::llabs(minute) < std::llabs(bestMinute))) {
      best = around;
      bestExact = count;
      bestMinute = minute;
    }
  }
  return {bestMinute, best};
}

// A clock offset is taken out when at least three QSOs checked against a
// partner's log agree on it and they are at least half of those checked:
// a small log is corrected as surely as a big one, and no log on the word
// of one or two QSOs.
bool ClockIsConsistent(int agreeing, int checked) { return agreeing >= 3 && agreeing * 2 >= checked; }

// Every text one character shorter, and the text itself: two calls are
// close only when they share one of these.
std::vector<std::string> DeletionKeys(std::string_view call) {
  std::vector<std::string> keys{std::string(call)};
  for (std::size_t at = 0; at < call.size(); ++at) {
    keys.push_back(std::string(call.substr(0, at)).append(call.substr(at + 1)));
  }
  return keys;
}

class Checker {
 public:
  Checker(CheckResult& result, const CountryFile& countries, const CheckOptions& options)
      : result_(result), countries_(countries), options_(options) {}

  void Run() {
    CollectContacts();
    EstimateClocks();
    MatchPairs();
    JudgeMatched();
    JudgeUnmatched();
    ApplyDecisions();
    ForEachIndex(result_.logs.size(), options_.threads, [this](std::size_t at) { Score(at); });
  }

 private:
  // The contacts of every log, and the outcomes decided before matching.
  void CollectContacts() {
    // The logs' own calls are numbered first, right after the empty text:
    // see CallOfLog.
    for (std::uint32_t index = 0; index < result_.logs.size(); ++index) {
      const CheckedLog& checked = result_.logs[index];
      (void)calls_.Add(checked.call);
      for (const std::string& key : DeletionKeys(checked.call)) logsByDeletion_[key].push_back(index);
    }
    for (std::uint32_t index = 0; index < result_.logs.size(); ++index) {
      CheckedLog& checked = result_.logs[index];
      const LogFile& log = result_.entries[index].log;
      checked.qsos.resize(log.qsos.size());
      dgLog_.push_back(log.version.starts_with("3"));
      for (std::uint32_t q = 0; q < log.qsos.size(); ++q) {
        const LogQso& qso = log.qsos[q];
        CheckedQso& judged = checked.qsos[q];
        const std::int32_t contestIndex = checked.claimed.contestIndex[q];
        if (contestIndex < 0) {
          judged.outcome = Outcome::kRemoved;
          continue;
        }
        if (checked.claimed.repeated[static_cast<std::size_t>(contestIndex)]) {
          judged.outcome = Outcome::kRoundRepeat;
          continue;
        }
        if (!options_.period.Contains(qso.time)) {
          judged.outcome = Outcome::kRemoved;
          continue;
        }
        Contact contact;
        contact.log = index;
        contact.qso = q;
        contact.worked = calls_.Add(qso.call);
        contact.band = bands_.Add(qso.band);
        contact.family = FamilyOf(qso.mode);
        contact.column = static_cast<std::int8_t>(ModeColumnOf(qso.mode));
        contact.seconds = SecondsOf(qso.time);
        if (contact.worked >= CallOfLog(0) && contact.worked < CallOfLog(result_.logs.size()) &&
            contact.worked != CallOfLog(index)) {
          contact.partnerLog = static_cast<std::int32_t>(contact.worked - CallOfLog(0));
        }
        judged.outcome = Outcome::kNotInLog;  // until found otherwise
        contacts_.push_back(contact);
      }
    }
    clock_.assign(result_.logs.size(), 0);

    // The contacts in one order: by log, worked call, band, mode family and
    // time, so that the other side of any contact is one range.
    std::sort(contacts_.begin(), contacts_.end(), [](const Contact& a, const Contact& b) {
      return std::tie(a.log, a.worked, a.band, a.family, a.seconds, a.qso) <
             std::tie(b.log, b.worked, b.band, b.family, b.seconds, b.qso);
    });
    // How many logs name each call; the contacts come log by log.
    firstOfLog_.assign(result_.logs.size() + 1, 0);
    loggersOf_.assign(calls_.size(), 0);
    std::vector<std::int64_t> lastLogger(calls_.size(), -1);
    for (const Contact& contact : contacts_) {
      if (lastLogger[contact.worked] != contact.log) {
        lastLogger[contact.worked] = contact.log;
        ++loggersOf_[contact.worked];
      }
      ++firstOfLog_[contact.log + 1];
    }
    for (std::size_t log = 0; log < result_.logs.size(); ++log) firstOfLog_[log + 1] += firstOfLog_[log];
    // Per log, its contacts by band, mode family and time: where a QSO
    // with a miscopied call is looked for.
    byTime_.resize(result_.logs.size());
    for (std::uint32_t at = 0; at < contacts_.size(); ++at) byTime_[contacts_[at].log].push_back(at);
    for (auto& list : byTime_) {
      std::sort(list.begin(), list.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Contact &x = contacts_[a], &y = contacts_[b];
        return std::tie(x.band, x.family, x.seconds, x.qso) < std::tie(y.band, y.family, y.seconds, y.qso);
      });
    }
  }

  // The contacts of log `log` with call `worked` on `band` in `family`.
  std::pair<std::size_t, std::size_t> RangeOf(std::uint32_t log, std::uint32_t worked, std::uint32_t band,
                                              ModeFamily family) const {
    const auto key = std::make_tuple(worked, band, family);
    const auto begin = contacts_.begin() + static_cast<std::ptrdiff_t>(firstOfLog_[log]);
    const auto end = contacts_.begin() + static_cast<std::ptrdiff_t>(firstOfLog_[log + 1]);
    const auto first = std::lower_bound(begin, end, key, [](const Contact& c, const auto& k) {
      return std::tie(c.worked, c.band, c.family) < k;
    });
    const auto last = std::upper_bound(first, end, key, [](const auto& k, const Contact& c) {
      return k < std::tie(c.worked, c.band, c.family);
    });
    return {static_cast<std::size_t>(first - contacts_.begin()), static_cast<std::size_t>(last - contacts_.begin())};
  }

  // The number of log `log`'s own call in calls_.
  static TextId CallOfLog(std::size_t log) { return static_cast<TextId>(log + 1); }

  // The log of the station a contact worked, if it sent one.
  static std::optional<std::uint32_t> PartnerLogOf(const Contact& contact) {
    if (contact.partnerLog < 0) return std::nullopt;
    return static_cast<std::uint32_t>(contact.partnerLog);
  }

  std::string_view CallOf(const Contact& contact) const {
    return result_.entries[contact.log].log.qsos[contact.qso].call;
  }
  const LogQso& QsoOf(const Contact& contact) const { return result_.entries[contact.log].log.qsos[contact.qso]; }

  std::int64_t CorrectedSeconds(const Contact& contact) const {
    return contact.seconds - clock_[contact.log] * kSecondsPerMinute;
  }

  bool RatesAgree(const Contact& a, const Contact& b) const {
    if (a.family != ModeFamily::kBpsk) return a.column == b.column;
    return a.column == b.column || dgLog_[a.log] || dgLog_[b.log];
  }

  // A log's clock offset: the most common difference, in whole minutes,
  // between its times and those of the other sides of its QSOs, over a
  // sample of its QSOs and a wide span (a wrong time zone is hours off).
  // Times are taken to the minute first, so a log that keeps seconds
  // against one that does not is not pulled a minute toward zero.
  void EstimateClocks() {
    constexpr std::int64_t kSpanMinutes = 12 * 60;
    constexpr std::size_t kSample = 400;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::int32_t> estimates(result_.logs.size(), 0);
      for (std::uint32_t log = 0; log < result_.logs.size(); ++log) {
        std::map<std::int64_t, int> differences;  // minute -> QSOs that have it
        std::vector<std::int64_t> minutes;
        int sampled = 0;
        for (std::size_t at = 0; at < byTime_[log].size() && static_cast<std::size_t>(sampled) < kSample; ++at) {
          const Contact& contact = contacts_[byTime_[log][at]];
          const auto partner = PartnerLogOf(contact);
          if (!partner) continue;
          const auto [first, last] = RangeOf(*partner, CallOfLog(log), contact.band, contact.family);
          if (first == last) continue;
          ++sampled;
          minutes.clear();
          for (std::size_t other = first; other < last; ++other) {
            const std::int64_t minute =
                MinuteOf(contact.seconds) - (MinuteOf(contacts_[other].seconds) - clock_[*partner]);
            if (std::llabs(minute) <= kSpanMinutes) minutes.push_back(minute);
          }
          // A QSO agrees with a minute once, however often its partner met it.
          std::sort(minutes.begin(), minutes.end());
          minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
          for (const std::int64_t minute : minutes) ++differences[minute];
        }
        const auto [bestMinute, agreeing] = MostCommonMinute(differences);
        if (ClockIsConsistent(agreeing, sampled) && std::llabs(bestMinute) >= options_.clockMinutes) {
          estimates[log] = static_cast<std::int32_t>(bestMinute);
        }
      }
      clock_ = estimates;
    }
    for (std::uint32_t log = 0; log < result_.logs.size(); ++log) result_.logs[log].clockOffsetMinutes = clock_[log];
  }

  // Every pair of contacts that may be the two sides of one QSO, nearest in
  // time first; each contact takes part in one pair at most.
  void MatchPairs() {
    struct Pair {
      std::int64_t distance;
      std::uint32_t a, b;
    };
    std::vector<Pair> pairs;
    const std::int64_t window = options_.windowMinutes * kSecondsPerMinute;
    for (std::uint32_t at = 0; at < contacts_.size(); ++at) {
      const Contact& contact = contacts_[at];
      const auto partner = PartnerLogOf(contact);
      if (!partner || *partner < contact.log) continue;  // each pair once, from the lower log
      const auto [first, last] = RangeOf(*partner, CallOfLog(contact.log), contact.band, contact.family);
      const std::int64_t time = CorrectedSeconds(contact);
      const std::int64_t shift = clock_[*partner] * kSecondsPerMinute;
      const auto from = std::lower_bound(contacts_.begin() + static_cast<std::ptrdiff_t>(first),
                                         contacts_.begin() + static_cast<std::ptrdiff_t>(last), time - window + shift,
                                         [](const Contact& c, std::int64_t t) { return c.seconds < t; });
      for (auto other = from; other != contacts_.begin() + static_cast<std::ptrdiff_t>(last); ++other) {
        const std::int64_t distance = other->seconds - shift - time;
        if (distance > window) break;
        if (!RatesAgree(contact, *other)) continue;
        pairs.push_back({std::llabs(distance), at, static_cast<std::uint32_t>(other - contacts_.begin())});
      }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
      return std::tie(x.distance, x.a, x.b) < std::tie(y.distance, y.a, y.b);
    });
    for (const Pair& pair : pairs) {
      if (contacts_[pair.a].partner >= 0 || contacts_[pair.b].partner >= 0) continue;
      contacts_[pair.a].partner = static_cast<std::int32_t>(pair.b);
      contacts_[pair.b].partner = static_cast<std::int32_t>(pair.a);
    }
  }

  CheckedQso& JudgedOf(const Contact& contact) { return result_.logs[contact.log].qsos[contact.qso]; }

  void Link(const Contact& contact, const Contact& other) {
    CheckedQso& judged = JudgedOf(contact);
    judged.partnerLog = static_cast<std::int32_t>(other.log);
    judged.partnerQso = static_cast<std::int32_t>(other.qso);
  }

  void JudgeMatched() {
    for (const Contact& contact : contacts_) {
      if (contact.partner < 0) continue;
      const Contact& other = contacts_[static_cast<std::size_t>(contact.partner)];
      const LogQso &mine = QsoOf(contact), &theirs = QsoOf(other);
      CheckedQso& judged = JudgedOf(contact);
      Link(contact, other);
      if (!SameExchange(mine.exchRcvd, theirs.exchSent)) {
        judged.outcome = Outcome::kBustedExchange;
      } else if (!SameExchange(theirs.exchRcvd, mine.exchSent)) {
        judged.outcome = Outcome::kPartnersError;
      } else {
        judged.outcome = Outcome::kConfirmed;
      }
    }
  }

  // Calls `visit(at, distance)` for every unmatched contact of log `log` on
  // the contact's band and mode, within the window of its time, whose
  // worked call is `worked`.
  template <typename Visit>
  void ForEachUnmatchedNear(std::uint32_t log, const Contact& contact, std::uint32_t worked, Visit visit) const {
    const std::vector<std::uint32_t>& list = byTime_[log];
    const std::int64_t window = options_.windowMinutes * kSecondsPerMinute;
    const std::int64_t time = CorrectedSeconds(contact) + clock_[log] * kSecondsPerMinute;
    const auto from = std::lower_bound(list.begin(), list.end(), std::make_tuple(contact.band, contact.family, time - window),
                                       [this](std::uint32_t at, const auto& key) {
                                         const Contact& c = contacts_[at];
                                         return std::tie(c.band, c.family, c.seconds) < key;
                                       });
    for (auto at = from; at != list.end(); ++at) {
      const Contact& other = contacts_[*at];
      if (other.band != contact.band || other.family != contact.family || other.seconds > time + window) break;
      if (other.partner >= 0 || other.worked != worked || !RatesAgree(contact, other)) continue;
      visit(*at, std::llabs(other.seconds - time));
    }
  }

  // Pairs up the unmatched `a` and `b` as the two sides of a QSO with a
  // miscopied call: `a` logged the wrong call, `b` is not to blame.
  void PairBustedCall(std::uint32_t a, std::uint32_t b) {
    Contact &wrong = contacts_[a], &right = contacts_[b];
    wrong.partner = static_cast<std::int32_t>(b);
    right.partner = static_cast<std::int32_t>(a);
    JudgedOf(wrong).outcome = Outcome::kBustedCall;
    Link(wrong, right);
    JudgedOf(right).outcome = Outcome::kPartnersError;
    Link(right, wrong);
  }

  // A miscopied call: an unmatched contact whose worked call is close to
  // the call of a log, where that log has an unmatched contact with the
  // first log's call near the same time. Like the QSOs themselves, the
  // evidence is paired one to one, nearest in time first, so a bust never
  // takes the other side of a QSO from a line that was logged right.
  void PairBustedCalls() {
    struct Evidence {
      std::int64_t distance;
      std::uint32_t wrong, right;
    };
    std::vector<Evidence> evidence;
    for (std::uint32_t at = 0; at < contacts_.size(); ++at) {
      const Contact& contact = contacts_[at];
      if (contact.partner >= 0) continue;
      const std::string_view worked = CallOf(contact);
      for (const std::string& key : DeletionKeys(worked)) {
        const auto found = logsByDeletion_.find(key);
        if (found == logsByDeletion_.end()) continue;
        for (const std::uint32_t log : found->second) {
          if (log == contact.log || result_.logs[log].call == worked ||
              !CallsAreClose(result_.logs[log].call, worked)) {
            continue;
          }
          ForEachUnmatchedNear(log, contact, CallOfLog(contact.log), [&](std::uint32_t other, std::int64_t distance) {
            evidence.push_back({distance, at, other});
          });
        }
      }
    }
    std::sort(evidence.begin(), evidence.end(), [](const Evidence& x, const Evidence& y) {
      return std::tie(x.distance, x.wrong, x.right) < std::tie(y.distance, y.wrong, y.right);
    });
    for (const Evidence& pair : evidence) {
      if (contacts_[pair.wrong].partner >= 0 || contacts_[pair.right].partner >= 0) continue;
      PairBustedCall(pair.wrong, pair.right);
    }
  }

  void JudgeUnmatched() {
    PairBustedCalls();
    for (const Contact& contact : contacts_) {
      if (contact.partner >= 0) continue;
      CheckedQso& judged = JudgedOf(contact);
      if (PartnerLogOf(contact)) {
        judged.outcome = Outcome::kNotInLog;
      } else {
        const bool others = loggersOf_[contact.worked] >= 2;
        judged.outcome = others ? Outcome::kNotCheckable : Outcome::kUnique;
      }
    }
  }

  // The committee's word over the check's: an upheld decision makes the
  // QSO count, and the partner's side of the same QSO with it where that
  // lost points too; a rejected one is only noted.
  void ApplyDecisions() {
    std::unordered_map<std::string, std::size_t> logOfCall;
    for (std::size_t at = 0; at < result_.logs.size(); ++at) logOfCall.emplace(result_.logs[at].call, at);
    const std::vector<CommitteeDecision>& decisions = options_.decisions;
    for (std::size_t d = 0; d < decisions.size(); ++d) {
      const auto found = logOfCall.find(decisions[d].call);
      if (found == logOfCall.end()) {
        result_.unusedDecisions.push_back({d, true});
        continue;
      }
      const std::size_t log = found->second;
      const std::vector<LogQso>& qsos = result_.entries[log].log.qsos;
      std::vector<CheckedQso>& judged = result_.logs[log].qsos;
      bool applied = false;
      for (std::size_t q = 0; q < qsos.size() && !applied; ++q) {
        // A line refused as no QSO has nothing to count: it stays unused. A
        // QSO decided only as the partner's side may still be decided for
        // this log itself.
        if (result_.logs[log].claimed.contestIndex[q] < 0) continue;
        if (judged[q].decision >= 0 &&
            decisions[static_cast<std::size_t>(judged[q].decision)].call == decisions[d].call) {
          continue;
        }
        if (!DecisionNamesQso(decisions[d], qsos[q])) continue;
        applied = true;
        judged[q].decision = static_cast<std::int32_t>(d);
        if (!decisions[d].upheld || OutcomeCounts(judged[q].outcome)) continue;
        judged[q].outcome = Outcome::kConfirmed;
        if (judged[q].partnerLog < 0) continue;
        CheckedQso& other = result_.logs[static_cast<std::size_t>(judged[q].partnerLog)]
                                .qsos[static_cast<std::size_t>(judged[q].partnerQso)];
        const bool sameQso = other.partnerLog == static_cast<std::int32_t>(log) &&
                             other.partnerQso == static_cast<std::int32_t>(q);
        if (sameQso && other.decision < 0 && !OutcomeCounts(other.outcome)) {
          other.outcome = Outcome::kConfirmed;
          other.decision = static_cast<std::int32_t>(d);
        }
      }
      if (!applied) result_.unusedDecisions.push_back({d, false});
    }
  }

  // The checked summary counts through the contest core like the claimed
  // one. Contest logs are big, so each is made again here, one at a time,
  // rather than all kept from the claimed scores.
  void Score(std::size_t at) {
    CheckedLog& log = result_.logs[at];
    const CheckEntry& entry = result_.entries[at];
    const ScoredLog again = ScoreLog(entry.log, countries_, ScoreOptionsOf(options_));
    const QsoLog& contestLog = again.contestLog;
    std::vector<bool> skipped(static_cast<std::size_t>(contestLog.size()), true);
    const LogFile& file = entry.log;
    std::int32_t penalized = 0;
    for (std::size_t q = 0; q < log.qsos.size(); ++q) {
      const Outcome outcome = log.qsos[q].outcome;
      ++log.outcomeCounts[static_cast<std::size_t>(outcome)];
      const std::int32_t index = log.claimed.contestIndex[q];
      if (index >= 0 && OutcomeCounts(outcome)) skipped[static_cast<std::size_t>(index)] = false;
      if (OutcomePenalized(outcome)) {
        if (const ContestMode* mode = FindContestMode(file.qsos[q].mode)) penalized += mode->points;
      }
    }
    BandList bands;
    for (const StoredQso& stored : contestLog.stored()) bands.Add(contestLog.texts()[stored.band]);
    bands.SortForSummary();
    const Summary summary = Summarize(contestLog, bands, &skipped);
    log.checkedQsos = summary.total.qsos;
    log.penalties = static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, std::int64_t{penalized} * options_.penalty));
    log.checkedPoints = std::max(0, summary.total.points - log.penalties);
    log.checkedRegions = summary.total.regions;
    log.checkedDxcc = summary.total.dxcc;
    log.checkedScore = ClaimedScore(log.checkedPoints, log.checkedRegions, log.checkedDxcc);
  }

  CheckResult& result_;
  const CountryFile& countries_;
  const CheckOptions& options_;
  TextPool calls_, bands_;
  std::vector<Contact> contacts_;
  std::vector<std::size_t> firstOfLog_;                   // per log, where its contacts begin (and one past the end)
  std::vector<std::int32_t> clock_;                      // per log, its clock offset in minutes
  std::vector<bool> dgLog_;                              // per log: BPSK rates as DG, any rate
  std::unordered_map<std::string, std::vector<std::uint32_t>> logsByDeletion_;
  std::vector<std::uint32_t> loggersOf_;                 // per call number: the logs that name it
  std::vector<std::vector<std::uint32_t>> byTime_;
};

}  // namespace

std::vector<std::string> EntrantFileBases(const std::vector<std::string>& calls) {
  const auto hashed = [](std::string_view call) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : call) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char hex[10];
    std::snprintf(hex, sizeof hex, "~%08x", hash);
    return std::string(hex);
  };
  // Windows and macOS file systems ignore case: so do the comparisons.
  std::vector<std::string> bases;
  std::map<std::string, int> uses;
  for (const std::string& call : calls) {
    bases.push_back(FileBaseOf(call));
    ++uses[AsciiUpper(bases.back())];
  }
  for (std::size_t at = 0; at < calls.size(); ++at) {
    if (uses[AsciiUpper(bases[at])] > 1 && bases[at] != calls[at]) bases[at] += hashed(calls[at]);
  }
  // Two hashes alike, or two calls that differ only in case: numbered.
  std::map<std::string, int> taken;
  for (std::string& base : bases) {
    const int seen = taken[AsciiUpper(base)]++;
    if (seen > 0) base += "~" + std::to_string(seen + 1);
  }
  return bases;
}

ScoreOptions ScoreOptionsOf(const CheckOptions& options) {
  ScoreOptions scoreOptions;
  scoreOptions.period = options.period;
  return scoreOptions;
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kConfirmed: return "confirmed";
    case Outcome::kBustedCall: return "busted call";
    case Outcome::kBustedExchange: return "busted exchange";
    case Outcome::kNotInLog: return "not in log";
    case Outcome::kPartnersError: return "partner's error";
    case Outcome::kUnique: return "unique";
    case Outcome::kNotCheckable: return "not checkable";
    case Outcome::kRoundRepeat: return "round repeat";
    case Outcome::kRemoved: return "removed";
  }
  return "";
}

bool OutcomeCounts(Outcome outcome) {
  return outcome == Outcome::kConfirmed || outcome == Outcome::kUnique || outcome == Outcome::kNotCheckable;
}

bool OutcomePenalized(Outcome outcome) {
  return outcome == Outcome::kBustedCall || outcome == Outcome::kBustedExchange || outcome == Outcome::kNotInLog;
}

bool OutcomeFlagged(Outcome outcome) { return outcome != Outcome::kConfirmed && outcome != Outcome::kNotCheckable; }

CheckResult CheckContest(std::vector<CheckEntry> entries, const CountryFile& countries, const CheckOptions& options) {
  CheckResult result;
  result.options = options;
  // One log per call, in the order of the calls.
  std::sort(entries.begin(), entries.end(), [](const CheckEntry& a, const CheckEntry& b) {
    return std::tie(a.log.ownCall, a.file) < std::tie(b.log.ownCall, b.file);
  });
  for (CheckEntry& entry : entries) {
    if (entry.log.ownCall.empty()) {
      result.problems.push_back({entry.file, {PhraseId::kNoOwnCall}});
      continue;
    }
    if (!result.logs.empty() && result.logs.back().call == entry.log.ownCall) {
      result.problems.push_back({entry.file, {PhraseId::kSecondLog, {entry.log.ownCall, result.logs.back().file}}});
      continue;
    }
    CheckedLog checked;
    checked.file = entry.file;
    checked.call = entry.log.ownCall;
    checked.category = CategoryOf(entry.log);
    result.logs.push_back(std::move(checked));
    result.entries.push_back(std::move(entry));
  }
  // Each log scored on its own, as `velmora score` scores it.
  ForEachIndex(result.logs.size(), options.threads, [&](std::size_t at) {
    // The contest log is dropped here and made again for the checked score.
    result.logs[at].claimed = ScoreLog(result.entries[at].log, countries, ScoreOptionsOf(options)).report;
  });
  std::vector<std::string> calls;
  for (const CheckedLog& log : result.logs) calls.push_back(log.call);
  const std::vector<std::string> bases = EntrantFileBases(calls);
  for (std::size_t at = 0; at < result.logs.size(); ++at) result.logs[at].fileBase = bases[at];
  Checker(result, countries, options).Run();
  return result;
}

}  // namespace velmora
