/*
 * Builds a contest from a seed and keeps, beside each log's text, the verdict every line of it
 * deserves. SimulateContest makes the stations, draws the QSOs and lets each side write its Line,
 * then collects who wrote which call, and last renders the Cabrillo text and settles the expected
 * outcomes. The verdicts need that collection to be complete, because whether a call is unique
 * depends on all the logs sent. The draws made here share one generator, so adding or moving a
 * draw changes the contest that a seed gives. ReadSimulatedLogs then parses the texts into the
 * checker's input.
 */
#include "tests/support/simulated_contest.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "contest/date_time.h"
#include "tests/support/contest_log.h"

namespace velmora::testing {
namespace {

struct Band {
  const char* name;
  int kHz;
};
constexpr Band kBands[] = {{"160", 1830}, {"80", 3550}, {"40", 7020}, {"20", 14050}, {"15", 21050}, {"10", 28050}};

struct Mode {
  const char* code2;  // the plug-in's Cabrillo 2.0 code
  const char* code3;  // Cabrillo 3.0
  bool bpsk;
};
// The three BPSK modes all become DG in version 3.0, so a log in that version no longer tells
// which one was used; ReadSimulatedLogs passes BPSK31 to the reader as the digital mode.
constexpr Mode kModes[] = {{"CW", "CW", false}, {"PH", "PH", false}, {"PS", "DG", true}, {"PM", "DG", true},
                           {"PO", "DG", true}};

constexpr int kRounds = 48;  // a day of half-hour rounds from 08:00 UTC

// What happened to one real QSO: at most one error, on one side.
enum class Event { kNone, kBustedCall, kBustedExchange, kMissing };

struct Station {
  std::string call;
  bool sendsLog = true;
  bool version3 = false;
  // Added to the true time of each line the station writes; negative when its clock is slow.
  std::int32_t clockMinutes = 0;
  // Raised for each QSO, even one the station then fails to log, so a missing line leaves a gap in
  // its numbers.
  unsigned serial = 0;
};

// One line a station writes, before it knows its outcome.
struct Line {
  std::int64_t loggedSeconds = 0;  // from the contest's start, on the station's clock
  std::size_t band = 0, mode = 0;
  std::string call;  // as written
  std::string sent, received;
  std::size_t partner = 0;
  Event mine = Event::kNone, theirs = Event::kNone;  // this side's error, the other side's
};

std::string ThreeDigits(unsigned value) {
  char text[8];
  // Wraps at 1000 to stay at three digits: 7 gives 007 and 1000 gives 000.
  std::snprintf(text, sizeof text, "%03u", value % 1000);
  return text;
}

}  // namespace

// Needs at least two stations, and few enough QSOs that each round still has unused meetings, or
// the search for a new pair would not end.
SimulatedContest SimulateContest(const SimulationSize& size) {
  std::mt19937 random(size.seed);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  const SimulationRates& rates = size.rates;

  std::vector<Station> stations;
  std::unordered_set<std::string> calls;
  for (const std::string& call : GenerateStationCalls(size.stations, size.seed, 80)) {
    Station station;
    station.call = call;
    station.sendsLog = chance(random) >= rates.noLog;
    station.version3 = random() % 2 == 0;
    if (chance(random) < rates.wrongClock) {
      constexpr std::int32_t kOffsets[] = {60, -60, 120, -180};
      station.clockMinutes = kOffsets[random() % std::size(kOffsets)];
    }
    calls.insert(call);
    stations.push_back(std::move(station));
  }

  // A call with its last letter changed, which is no station's call.
  auto bust = [&](const std::string& call) {
    for (;;) {
      std::string wrong = call;
      const char letter = static_cast<char>('A' + random() % 26);
      // The same letter would leave the call right, and a call found in `calls` would point at
      // another real station; both are drawn again.
      if (letter == wrong.back()) continue;
      wrong.back() = letter;
      if (!calls.contains(wrong)) return wrong;
    }
  };

  std::vector<std::vector<Line>> lines(stations.size());
  std::set<std::tuple<std::size_t, std::size_t, std::size_t, bool, int>> met;  // pair, band, BPSK or not, round
  for (std::size_t n = 0; n < size.qsos; ++n) {
    // Spreads the QSOs evenly over the rounds in rising order: of 40000 QSOs, number 20000 falls
    // in 20000 * 48 / 40000 = round 24, which begins at 20:00.
    const int round = static_cast<int>(n * kRounds / size.qsos);
    std::size_t a = 0, b = 0, band = 0, mode = 0;
    for (;;) {
      a = random() % stations.size();
      b = random() % stations.size();
      band = random() % std::size(kBands);
      mode = random() % std::size(kModes);
      if (a == b) continue;
      // The smaller index goes first, so a with b and b with a are one meeting. CW and PH share a
      // key, as do the three BPSK modes; a key already present means a new draw.
      if (met.emplace(std::min(a, b), std::max(a, b), band, kModes[mode].bpsk, round).second) break;
    }
    // Falls 300 to 1439 seconds into the round, so jitter of up to five minutes keeps a line
    // inside its round when the clock is right.
    const std::int64_t trueSeconds = round * 1800 + 300 + static_cast<std::int64_t>(random() % 1140);

    // At most one error for the QSO, on one side.
    Event eventA = Event::kNone, eventB = Event::kNone;
    // One roll serves the three rates, laid end to end. With rates of 0.02, 0.03 and 0.01, a roll
    // of 0.04 passes the first, drops to 0.02 and lies under the second: a busted exchange. A roll
    // beyond their sum means no error.
    double roll = chance(random);
    for (const auto& [rate, event] : {std::pair{rates.bustedCall, Event::kBustedCall},
                                      std::pair{rates.bustedExchange, Event::kBustedExchange},
                                      std::pair{rates.missing, Event::kMissing}}) {
      if (roll < rate) {
        (random() % 2 == 0 ? eventA : eventB) = event;
        break;
      }
      roll -= rate;
    }

    const std::string serialA = ThreeDigits(++stations[a].serial), serialB = ThreeDigits(++stations[b].serial);
    auto log = [&](std::size_t self, std::size_t other, Event mine, Event theirs, const std::string& sent,
                   const std::string& received) {
      // The side that missed the QSO writes nothing; its partner's line still carries the fact in
      // `theirs`.
      if (mine == Event::kMissing) return;
      const Station& station = stations[self];
      Line line;
      // Whole seconds, evenly to both sides: for two minutes, random() % 241 - 120 gives -120 to
      // 120.
      const std::int64_t jitter = rates.jitterMinutes == 0
                                      ? 0
                                      : static_cast<std::int64_t>(random() % (2 * 60 * rates.jitterMinutes + 1)) -
                                            60 * rates.jitterMinutes;
      line.loggedSeconds = trueSeconds + jitter + station.clockMinutes * 60;
      line.band = band;
      line.mode = mode;
      line.call = mine == Event::kBustedCall ? bust(stations[other].call) : stations[other].call;
      line.sent = sent;
      line.received = received;
      // Adding 1 to 8 gives a different number even across the wrap: 999 + 1 is written as 000.
      if (mine == Event::kBustedExchange) line.received = ThreeDigits(static_cast<unsigned>(std::stoul(received)) + 1 + random() % 8);
      line.partner = other;
      line.mine = mine;
      line.theirs = theirs;
      lines[self].push_back(std::move(line));
    };
    log(a, b, eventA, eventB, serialA, serialB);
    log(b, a, eventB, eventA, serialB, serialA);
  }

  // Who wrote which call, over the logs sent: a station without a log that
  // only one log names is unique.
  std::unordered_map<std::string, std::set<std::size_t>> writers;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    if (!stations[s].sendsLog) continue;
    // Holds stations, not lines, so a call that one station writes twice still has one writer.
    for (const Line& line : lines[s]) writers[line.call].insert(s);
  }

  SimulatedContest contest;
  const double start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0).days;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    const Station& station = stations[s];
    if (!station.sendsLog) continue;
    std::vector<Line>& own = lines[s];
    // QSOs are drawn in no order of time within a round, and clocks differ. Sorting comes before
    // `expected` is filled, so that expected[q] belongs to the q-th QSO line of the text.
    std::stable_sort(own.begin(), own.end(),
                     [](const Line& x, const Line& y) { return x.loggedSeconds < y.loggedSeconds; });
    SimulatedLog log;
    log.call = station.call;
    log.file = station.call + ".log";
    log.clockOffsetMinutes = station.clockMinutes;
    log.text = std::string("START-OF-LOG: ") + (station.version3 ? "3.0" : "2.0") + "\r\nCONTEST: VELMORA\r\nCALLSIGN: " +
               station.call + "\r\nCATEGORY: A-CW\r\n";
    for (const Line& line : own) {
      const DateTime time{start + static_cast<double>(line.loggedSeconds) / 86400.0, DateTimeStatus::kValid, 0};
      const Mode& mode = kModes[line.mode];
      // Both letters are compared because PS, PM and PO begin with P too.
      const char* rst = mode.code2[0] == 'P' && mode.code2[1] == 'H' ? "59" : "599";
      char text[160];
      std::snprintf(text, sizeof text, "QSO: %5d %s %s %-13s %-3s %s    %-13s %-3s %s\r\n", kBands[line.band].kHz,
                    station.version3 ? mode.code3 : mode.code2, time.Format("%Y-%m-%d %H%M").c_str(),
                    station.call.c_str(), rst, line.sent.c_str(), line.call.c_str(), rst, line.received.c_str());
      log.text += text;

      const Station& partner = stations[line.partner];
      const auto named = writers.find(line.call);
      // True when a station other than this one wrote the call: for station 4, writers {4} means
      // nobody else did, {4, 9} means someone did.
      const bool othersHave = named != writers.end() && (named->second.size() > 1 || !named->second.contains(s));
      const Outcome unchecked = othersHave ? Outcome::kNotCheckable : Outcome::kUnique;
      Outcome expected = Outcome::kConfirmed;
      // The order decides where two conditions hold: a wrong exchange with a partner that sent no
      // log cannot be proved, so it gets the unchecked verdict and not kBustedExchange.
      if (line.mine == Event::kBustedCall) {
        expected = partner.sendsLog ? Outcome::kBustedCall : unchecked;
      } else if (!partner.sendsLog) {
        expected = unchecked;
      } else if (line.mine == Event::kBustedExchange) {
        expected = Outcome::kBustedExchange;
      } else if (line.theirs == Event::kMissing) {
        expected = Outcome::kNotInLog;
      } else if (line.theirs != Event::kNone) {
        expected = Outcome::kPartnersError;
      }
      log.expected.push_back(expected);
    }
    log.text += "END-OF-LOG:\r\n";
    contest.qsoLines += log.expected.size();
    contest.logs.push_back(std::move(log));
  }
  return contest;
}

std::vector<CheckEntry> ReadSimulatedLogs(const SimulatedContest& contest) {
  std::vector<CheckEntry> entries;
  entries.reserve(contest.logs.size());
  for (const SimulatedLog& log : contest.logs) entries.push_back({log.file, ReadLog(log.text, {.digitalMode = "BPSK31"})});
  return entries;
}

}  // namespace velmora::testing
