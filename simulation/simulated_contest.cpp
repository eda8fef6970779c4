#include "simulation/simulated_contest.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "contest/date_time.h"
#include "simulation/contest_log.h"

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
  const char* adif;   // ADIF MODE and SUBMODE
  const char* adifSubmode;
  bool bpsk;
};
constexpr Mode kModes[] = {{"CW", "CW", "CW", "", false},
                           {"PH", "PH", "SSB", "", false},
                           {"PS", "DG", "PSK", "PSK31", true},
                           {"PM", "DG", "PSK", "PSK63", true},
                           {"PO", "DG", "PSK", "PSK125", true}};

constexpr int kRounds = 48;  // a day of half-hour rounds from 08:00 UTC
constexpr std::size_t kSmallLogs = 4;  // stations that send a log smaller than the clock's sample
constexpr int kSmallLogQsos = 4;

// What happened to one real QSO: at most one error, on one side.
enum class Event { kNone, kBustedCall, kBustedExchange, kMissing };

// How a station's logger writes its log: the plug-in's Cabrillo 2.0, 3.0
// (BPSK as DG), or ADIF with times to the second.
enum class Format { kCabrillo2, kCabrillo3, kAdif };

struct Station {
  std::string call;
  bool sendsLog = true;
  Format format = Format::kCabrillo2;
  bool small = false;  // sends a log of a handful of QSOs
  std::size_t twin = SIZE_MAX;  // a station whose call is two neighbours swapped
  std::int32_t clockMinutes = 0;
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

// The call with two neighbouring letters of its suffix swapped, past the
// first one (which with the digit names a Russian region), or empty when
// the suffix has no such pair.
std::string Swapped(const std::string& call, unsigned pick) {
  const std::size_t digit = call.find_last_of("0123456789");
  if (digit == std::string::npos || digit + 3 >= call.size()) return {};
  const std::size_t first = digit + 2, pairs = call.size() - 1 - first;
  for (std::size_t tries = 0; tries < pairs; ++tries) {
    const std::size_t at = first + (pick + tries) % pairs;
    if (call[at] == call[at + 1]) continue;
    std::string swapped = call;
    std::swap(swapped[at], swapped[at + 1]);
    return swapped;
  }
  return {};
}

std::string ThreeDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%03u", value % 1000);
  return text;
}

}  // namespace

SimulatedContest SimulateContest(const SimulationSize& size) {
  std::mt19937 random(size.seed);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  const SimulationRates& rates = size.rates;

  std::vector<Station> stations;
  std::unordered_set<std::string> calls;
  const std::vector<std::string> generated = GenerateStationCalls(size.stations + kSmallLogs, size.seed, 80);
  for (const std::string& call : generated) calls.insert(call);
  for (std::size_t at = 0; at < generated.size(); ++at) {
    Station station;
    station.call = generated[at];
    station.small = at >= size.stations;
    station.sendsLog = station.small || chance(random) >= rates.noLog;
    station.format = static_cast<Format>(random() % 3);
    if (station.small) {
      station.clockMinutes = at % 2 == 0 ? 60 : -120;
    } else if (chance(random) < rates.wrongClock) {
      // Time zones, and PC clocks a few minutes off, at the threshold too.
      constexpr std::int32_t kOffsets[] = {60, -60, 120, -180, 2, -2, 7, -13};
      station.clockMinutes = kOffsets[random() % std::size(kOffsets)];
    }
    stations.push_back(std::move(station));
  }
  // Stations one character apart: a twin whose call is a neighbour swap of
  // another's, half of them sending no log.
  const std::size_t regular = size.stations;
  for (std::size_t at = 0; at < regular; ++at) {
    if (chance(random) >= rates.twins) continue;
    const std::string twinCall = Swapped(stations[at].call, static_cast<unsigned>(random()));
    if (twinCall.empty() || !calls.insert(twinCall).second) continue;
    Station twin;
    twin.call = twinCall;
    twin.sendsLog = random() % 2 == 0;
    twin.format = static_cast<Format>(random() % 3);
    stations[at].twin = stations.size();
    stations.push_back(std::move(twin));
  }
  // The stations of the contest's ordinary QSOs: all but the small logs.
  std::vector<std::size_t> active;
  for (std::size_t at = 0; at < stations.size(); ++at) {
    if (!stations[at].small) active.push_back(at);
  }

  // A call with its last letter changed, which is no station's call.
  auto bust = [&](const std::string& call) {
    for (;;) {
      std::string wrong = call;
      const char letter = static_cast<char>('A' + random() % 26);
      if (letter == wrong.back()) continue;
      wrong.back() = letter;
      if (!calls.contains(wrong)) return wrong;
    }
  };

  std::vector<std::vector<Line>> lines(stations.size());
  std::size_t bustsBeforeATwin = 0;
  // One real QSO of stations a and b at `trueSeconds`, logged by each side
  // that sends a log and did not miss it, with the side's error if any.
  // With `exact`, both sides log the true time.
  auto play = [&](std::size_t a, std::size_t b, std::size_t band, std::size_t mode, std::int64_t trueSeconds,
                  Event eventA, Event eventB, bool exact = false) {
    const std::string serialA = ThreeDigits(++stations[a].serial), serialB = ThreeDigits(++stations[b].serial);
    auto log = [&](std::size_t self, std::size_t other, Event mine, Event theirs, const std::string& sent,
                   const std::string& received) {
      if (mine == Event::kMissing) return;
      const Station& station = stations[self];
      Line line;
      const std::int64_t jitter = rates.jitterMinutes == 0 || exact
                                      ? 0
                                      : static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * 60 * rates.jitterMinutes + 1)) -
                                            60 * rates.jitterMinutes;
      line.loggedSeconds = trueSeconds + jitter + station.clockMinutes * 60;
      line.band = band;
      line.mode = mode;
      line.call = mine == Event::kBustedCall ? bust(stations[other].call) : stations[other].call;
      line.sent = sent;
      line.received = received;
      if (mine == Event::kBustedExchange) {
        line.received = ThreeDigits(static_cast<unsigned>(std::stoul(received)) + 1 + random() % 8);
      }
      line.partner = other;
      line.mine = mine;
      line.theirs = theirs;
      lines[self].push_back(std::move(line));
    };
    log(a, b, eventA, eventB, serialA, serialB);
    log(b, a, eventB, eventA, serialB, serialA);
  };
  std::set<std::tuple<std::size_t, std::size_t, std::size_t, bool, int>> met;  // pair, band, BPSK or not, round
  for (std::size_t n = 0; n < size.qsos; ++n) {
    const int round = static_cast<int>(n * kRounds / size.qsos);
    std::size_t a = 0, b = 0, band = 0, mode = 0;
    for (;;) {
      a = active[random() % active.size()];
      b = active[random() % active.size()];
      band = random() % std::size(kBands);
      mode = random() % std::size(kModes);
      if (a == b) continue;
      if (met.emplace(std::min(a, b), std::max(a, b), band, kModes[mode].bpsk, round).second) break;
    }
    const std::int64_t trueSeconds = round * 1800 + 300 + static_cast<std::int64_t>(random() % 1140);

    // At most one error for the QSO, on one side.
    Event eventA = Event::kNone, eventB = Event::kNone;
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

    const std::size_t linesOfA = lines[a].size(), linesOfB = lines[b].size();
    play(a, b, band, mode, trueSeconds, eventA, eventB);
    // A bust, and minutes later a QSO with a station whose call is one swap
    // from the busted one and which sends no log: the bust's evidence must
    // not go to that later line. Kept only where the logged times tell the
    // two lines apart (the bust a minute or more nearer the other side's
    // line), as jitter can make any two lines a few minutes apart look alike.
    for (const auto& [self, other, event, selfLine, otherLine] :
         {std::tuple{a, b, eventA, linesOfA, linesOfB}, std::tuple{b, a, eventB, linesOfB, linesOfA}}) {
      if (event != Event::kBustedCall || stations[other].twin == SIZE_MAX) continue;
      const std::size_t twin = stations[other].twin;
      if (stations[twin].sendsLog || twin == self) continue;
      if (!met.emplace(std::min(self, twin), std::max(self, twin), band, kModes[mode].bpsk, round).second) continue;
      play(self, twin, band, mode, trueSeconds + 180, Event::kNone, Event::kNone);
      // The offset named before the lambda: clang 14 takes no structured binding into one.
      const std::int64_t clockOffset = (stations[self].clockMinutes - stations[other].clockMinutes) * 60;
      const auto onOthersClock = [&](const Line& line) { return line.loggedSeconds - clockOffset; };
      const std::int64_t partnerTime = lines[other][otherLine].loggedSeconds;
      const std::int64_t bustDistance = std::llabs(onOthersClock(lines[self][selfLine]) - partnerTime);
      const std::int64_t laterDistance = std::llabs(onOthersClock(lines[self].back()) - partnerTime);
      if (laterDistance < bustDistance + 120) {
        lines[self].pop_back();
      } else {
        ++bustsBeforeATwin;
      }
    }
  }

  // The small logs: a handful of QSOs each, all with stations that send a
  // log and keep the right time, and a clock an hour or two off. Both sides
  // log the true time: four QSOs that jitter by a minute either way do not
  // tell the offset to the minute.
  std::vector<std::size_t> partners;
  for (const std::size_t at : active) {
    if (stations[at].sendsLog && stations[at].clockMinutes == 0) partners.push_back(at);
  }
  for (std::size_t self = 0; self < stations.size(); ++self) {
    if (!stations[self].small) continue;
    for (int round = 1; round <= kSmallLogQsos; ++round) {
      const std::size_t other = partners[random() % partners.size()];
      const std::size_t band = random() % std::size(kBands), mode = random() % std::size(kModes);
      met.emplace(std::min(self, other), std::max(self, other), band, kModes[mode].bpsk, round * 3);
      play(self, other, band, mode, round * 3 * 1800 + 600, Event::kNone, Event::kNone, true);
    }
  }

  // Who wrote which call, over the logs sent: a station without a log that
  // only one log names is unique.
  std::unordered_map<std::string, std::set<std::size_t>> writers;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    if (!stations[s].sendsLog) continue;
    for (const Line& line : lines[s]) writers[line.call].insert(s);
  }

  SimulatedContest contest;
  contest.bustsBeforeATwin = bustsBeforeATwin;
  const double start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0).days;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    const Station& station = stations[s];
    if (!station.sendsLog) continue;
    std::vector<Line>& own = lines[s];
    std::stable_sort(own.begin(), own.end(),
                     [](const Line& x, const Line& y) { return x.loggedSeconds < y.loggedSeconds; });
    SimulatedLog log;
    log.call = station.call;
    log.file = station.call + (station.format == Format::kAdif ? ".adi" : ".log");
    log.clockOffsetMinutes = station.clockMinutes;
    log.text = station.format == Format::kAdif
                   ? "Simulated contest log\r\n" + AdifText("STATION_CALLSIGN", station.call) + "\r\n<EOH>\r\n"
                   : std::string("START-OF-LOG: ") + (station.format == Format::kCabrillo3 ? "3.0" : "2.0") +
                         "\r\nCONTEST: VELMORA\r\nCALLSIGN: " + station.call + "\r\nCATEGORY: A-CW\r\n";
    for (const Line& line : own) {
      const DateTime time{start + static_cast<double>(line.loggedSeconds) / 86400.0, DateTimeStatus::kValid, 0};
      const Mode& mode = kModes[line.mode];
      const char* rst = mode.code2[0] == 'P' && mode.code2[1] == 'H' ? "59" : "599";
      if (station.format == Format::kAdif) {
        log.text += AdifText("CALL", line.call) + AdifText("BAND", std::string(kBands[line.band].name) + "m") +
                    AdifText("MODE", mode.adif) + (mode.bpsk ? AdifText("SUBMODE", mode.adifSubmode) : "") +
                    AdifText("QSO_DATE", time.Format("%Y%m%d")) + AdifText("TIME_ON", time.Format("%H%M%S")) +
                    AdifText("RST_SENT", rst) + AdifText("RST_RCVD", rst) + AdifText("STX_STRING", line.sent) +
                    AdifText("SRX_STRING", line.received) + "<EOR>\r\n";
      } else {
        char text[160];
        std::snprintf(text, sizeof text, "QSO: %5d %s %s %-13s %-3s %s    %-13s %-3s %s\r\n", kBands[line.band].kHz,
                      station.format == Format::kCabrillo3 ? mode.code3 : mode.code2,
                      time.Format("%Y-%m-%d %H%M").c_str(), station.call.c_str(), rst, line.sent.c_str(),
                      line.call.c_str(), rst, line.received.c_str());
        log.text += text;
      }

      const Station& partner = stations[line.partner];
      const auto named = writers.find(line.call);
      const bool othersHave = named != writers.end() && (named->second.size() > 1 || !named->second.contains(s));
      const Outcome unchecked = othersHave ? Outcome::kNotCheckable : Outcome::kUnique;
      Outcome expected = Outcome::kConfirmed;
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
    if (station.format != Format::kAdif) log.text += "END-OF-LOG:\r\n";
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
