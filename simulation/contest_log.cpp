/*
 * Builds contest logs from a seeded random generator and writes them as ADIF or Cabrillo text.
 * StationMaker hands out calls it has not given before, and GenerateContestLog draws a pool of
 * them, then picks station, band and mode for one QSO after another. All these draws come from one
 * generator in turn, so adding, dropping or moving one changes everything generated after it. The
 * two text writers draw nothing: they depend only on the QSOs and the own call.
 */
#include "simulation/contest_log.h"

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <random>
#include <string_view>
#include <unordered_set>

#include "contest/date_time.h"
#include "contest/regions.h"

namespace velmora::testing {
namespace {

struct Band {
  const char* name;
  unsigned lowHz;
  unsigned widthHz;
  int weight;  // how busy the band is
};

constexpr Band kBands[] = {
    {"160", 1810000, 30000, 1}, {"80", 3500000, 100000, 4}, {"40", 7000000, 60000, 4},
    {"20", 14000000, 150000, 3}, {"15", 21000000, 150000, 2}, {"10", 28000000, 300000, 1},
};

constexpr const char* kModes[] = {"CW", "SSB", "BPSK31", "BPSK63", "BPSK62", "BPSK125"};
// Matched to kModes by position, so both arrays must change together. The weights add up to 15: CW
// comes up in about 5 of 15 draws, BPSK125 in 1.
constexpr int kModeWeights[] = {5, 4, 3, 1, 1, 1};

// Country prefixes of the stations outside Russia.
constexpr const char* kCountryPrefixes[] = {
    "UR", "EU", "UN", "DL", "OK", "OM", "SP", "YL", "LY", "ES", "HA", "YO", "LZ", "YU", "S5", "9A", "OH",
    "SM", "LA", "OZ", "G",  "F",  "I",  "EA", "CT", "ON", "PA", "OE", "HB", "JA", "K",  "VE", "4X", "4L",
    "ER", "EK", "EX", "EY", "EZ", "Z3", "SV", "TA", "EI", "LX", "OH0"};

constexpr std::string_view kRussianHeads[] = {"UA", "RA", "RK", "RN", "RW", "RZ", "UB", "R"};
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Every call-area digit and letter that names a region.
std::vector<std::string> RegionKeys() {
  std::vector<std::string> keys;
  for (char digit = '0'; digit <= '9'; ++digit) {
    for (char letter : std::string_view(kLetters)) {
      // A probe call for the pair, UA3AAA for "3A", so that the contest core's own lookup decides
      // which keys exist and no second list has to be kept in step with it.
      const std::string call = std::string("UA") + digit + letter + "AA";
      if (RegionOfCall(call.c_str()) != nullptr) keys.push_back({digit, letter});
    }
  }
  return keys;
}

struct Station {
  std::string call;
  std::string dxccPrefix;
};

class StationMaker {
 public:
  // Keeps a reference to the caller's generator, which must outlive the maker and is advanced by
  // each call made.
  explicit StationMaker(std::mt19937& random) : random_(random), regionKeys_(RegionKeys()) {}

  Station Make(int russianPercent = 60) {
    // A call already given out is thrown away and everything is drawn again, Russian or not
    // included. The loop ends only on a new call, so the number of stations asked for must stay
    // well below the number of calls that can be formed.
    for (;;) {
      Station station = Pick(static_cast<int>(random_() % 100) < russianPercent);
      if (made_.insert(station.call).second) return station;
    }
  }

 private:
  std::string Letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kLetters[random_() % 26];
    return text;
  }

  Station Pick(bool russian) {
    if (russian) {
      const std::string& key = regionKeys_[random_() % regionKeys_.size()];
      const std::string_view head = kRussianHeads[random_() % std::size(kRussianHeads)];
      // Asian Russia (call areas 8, 9, 0) and Kaliningrad have prefixes of their own.
      const bool asian = key[0] == '8' || key[0] == '9' || key[0] == '0';
      const char* prefix = asian ? "UA9" : key == "2F" || key == "2K" ? "UA2" : "UA";
      return {std::string(head) + key + Letters(1 + static_cast<int>(random_() % 2)), prefix};
    }
    const std::string prefix = kCountryPrefixes[random_() % std::size(kCountryPrefixes)];
    // The area digit runs from 1 to 9, and the country is kept as the bare prefix: "DL" may give
    // DL5ABC with the prefix DL.
    return {prefix + static_cast<char>('1' + random_() % 9) + Letters(2 + static_cast<int>(random_() % 2)), prefix};
  }

  std::mt19937& random_;
  std::vector<std::string> regionKeys_;
  std::unordered_set<std::string> made_;
};

template <std::size_t N>
std::size_t Weighted(std::mt19937& random, const int (&weights)[N]) {
  // Gives an index from 0 to N - 1, each with the chance of its weight over the sum of all
  // weights.
  std::discrete_distribution<std::size_t> pick(std::begin(weights), std::end(weights));
  return pick(random);
}

std::string ThreeDigits(unsigned value) {
  // The remainder keeps the text to three digits at most, so the padding length below cannot wrap
  // under zero: 7 gives "007", 1000 gives "000".
  std::string text = std::to_string(value % 1000);
  return std::string(3 - text.size(), '0') + text;
}

}  // namespace

// With the same seed and percentage, a larger count only extends the list: the first calls stay
// the same.
std::vector<std::string> GenerateStationCalls(std::size_t count, std::uint32_t seed, int russianPercent) {
  std::mt19937 random(seed);
  StationMaker maker(random);
  std::vector<std::string> calls;
  for (std::size_t i = 0; i < count; ++i) calls.push_back(maker.Make(russianPercent).call);
  return calls;
}

std::vector<LoggedQso> GenerateContestLog(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  StationMaker maker(random);

  // Fewer stations than QSOs, so most are worked again on other bands, modes
  // and in later rounds; the edge stations are worked once each.
  const std::size_t stationCount = std::clamp<std::size_t>(count / 4, 300, 200000);
  std::vector<Station> stations;
  for (std::size_t i = 0; i < stationCount; ++i) stations.push_back(maker.Make());

  int bandWeights[std::size(kBands)];
  for (std::size_t i = 0; i < std::size(kBands); ++i) bandWeights[i] = kBands[i].weight;

  // Station, band, mode and round already worked: the contest allows one each.
  std::unordered_set<std::uint64_t> worked;
  std::vector<LoggedQso> log;
  log.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    LoggedQso qso;
    qso.days = kContestStart + static_cast<double>(i) / static_cast<double>(count);
    // As i stays below count, the round runs from 0 to 47: of 1000 QSOs, number 20 has round 0 and
    // number 21 round 1.
    const std::uint64_t round = i * 48 / count;
    // Written as a sum because count - kUniqueEdge would wrap for a log shorter than the edge.
    // With 200 QSOs or fewer every one is an edge QSO.
    const bool edge = i < kUniqueEdge || i + kUniqueEdge >= count;
    Station station;
    std::size_t band = 0, mode = 0;
    for (int attempt = 0;; ++attempt) {
      const std::size_t index = random() % stationCount;
      band = Weighted(random, bandWeights);
      mode = Weighted(random, kModeWeights);
      if (edge) {
        // The same maker made the pool, so this call is neither in the pool nor given to another
        // edge QSO.
        station = maker.Make();
        break;
      }
      // Packs the four numbers without overlap: band and mode stay below 8 and the round below 64.
      // Station 2, band 3, mode 1, round 5 give ((2 * 8 + 3) * 8 + 1) * 64 + 5 = 9797.
      const std::uint64_t key = ((index * 8 + band) * 8 + mode) * 64 + round;
      // The ninth draw is taken even when already worked, which keeps the loop finite where few
      // combinations are left; a log can therefore hold a repeat.
      if (worked.insert(key).second || attempt == 8) {
        station = stations[index];
        break;
      }
    }
    qso.call = station.call;
    qso.dxccPrefix = station.dxccPrefix;
    qso.band = kBands[band].name;
    qso.mode = kModes[mode];
    qso.freqHz = kBands[band].lowHz + static_cast<unsigned>(random() % kBands[band].widthHz);
    qso.rstSent = qso.mode == "SSB" ? "59" : "599";
    qso.rstRcvd = qso.rstSent;
    // The sent number follows the QSO's position and starts over after 999: the 1000th QSO sends
    // "000". The received one is random from 001 to 999.
    qso.exchSent = ThreeDigits(static_cast<unsigned>(i + 1));
    qso.exchRcvd = ThreeDigits(static_cast<unsigned>(1 + random() % 999));
    log.push_back(std::move(qso));
  }
  return log;
}

LoggedQso StationToCheck(const char* call, const char* dxccPrefix, const char* band, const char* mode) {
  LoggedQso qso;
  qso.call = call;
  qso.dxccPrefix = dxccPrefix;
  qso.band = band;
  qso.mode = mode;
  return qso;
}

std::string AdifText(const char* name, const std::string& data) {
  return "<" + std::string(name) + ":" + std::to_string(data.size()) + ">" + data;
}

namespace {

// Calendar text of a host day count, to the second.
std::string TimeText(double days, const char* pattern) {
  return DateTime{days, DateTimeStatus::kValid, 0}.Format(pattern);
}

}  // namespace

std::string ContestLogAsAdif(const std::vector<LoggedQso>& log, const std::string& ownCall) {
  std::string adif = "Generated contest log\n" + AdifText("STATION_CALLSIGN", ownCall) + "\n<EOH>\n";
  adif.reserve(log.size() * 220);
  for (const LoggedQso& qso : log) {
    char mhz[32];
    // Whole-number arithmetic keeps the frequency exact, and the zero padding keeps its size:
    // 7005000 Hz becomes "7.005000", where an unpadded remainder would read "7.5000".
    std::snprintf(mhz, sizeof mhz, "%u.%06u", qso.freqHz / 1000000, qso.freqHz % 1000000);
    adif += AdifText("CALL", qso.call) + AdifText("BAND", qso.band + "m") + AdifText("FREQ", mhz);
    if (qso.mode.rfind("BPSK", 0) == 0) {
      // Dropping the first letter turns BPSK31 into PSK31. BPSK62 and BPSK63 both come out as
      // PSK63, so the text no longer tells them apart.
      adif += AdifText("MODE", "PSK") + AdifText("SUBMODE", qso.mode == "BPSK62" ? "PSK63" : qso.mode.substr(1));
    } else {
      adif += AdifText("MODE", qso.mode);
    }
    adif += AdifText("QSO_DATE", TimeText(qso.days, "%Y%m%d")) + AdifText("TIME_ON", TimeText(qso.days, "%H%M%S"));
    adif += AdifText("RST_SENT", qso.rstSent) + AdifText("RST_RCVD", qso.rstRcvd);
    // An empty exchange leaves its field out instead of writing one of length 0.
    if (!qso.exchSent.empty()) adif += AdifText("STX_STRING", qso.exchSent);
    if (!qso.exchRcvd.empty()) adif += AdifText("SRX_STRING", qso.exchRcvd);
    adif += "<EOR>\n";
  }
  return adif;
}

std::string ContestLogAsCabrillo(const std::vector<LoggedQso>& log, const std::string& ownCall) {
  std::string text = "START-OF-LOG: 3.0\r\nCALLSIGN: " + ownCall + "\r\nCONTEST: VELMORA\r\n";
  text.reserve(log.size() * 90);
  for (const LoggedQso& qso : log) {
    const char* mode = qso.mode == "CW" ? "CW" : qso.mode == "SSB" ? "PH" : "DG";
    char line[256];
    // The frequency is cut to whole kHz, 14025300 Hz to 14025. The column widths are minimums, so
    // a longer call shifts the columns after it and is not shortened.
    std::snprintf(line, sizeof line, "QSO: %5u %s %s %-13s %-3s %-6s %-13s %-3s %s\r\n", qso.freqHz / 1000, mode,
                  TimeText(qso.days, "%Y-%m-%d %H%M").c_str(), ownCall.c_str(), qso.rstSent.c_str(),
                  qso.exchSent.c_str(), qso.call.c_str(), qso.rstRcvd.c_str(), qso.exchRcvd.c_str());
    text += line;
  }
  return text + "END-OF-LOG:\r\n";
}

}  // namespace velmora::testing
