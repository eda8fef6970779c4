/*
 * Converts the raw texts of log fields into the contest's bands, modes, kilohertz, serials and
 * times. One band table serves the lookups in both directions, from frequency to name and from
 * name to lower edge. Input is trimmed and checked before its digits are turned into numbers. What
 * cannot be read comes back as an empty string, zero or nothing, and the caller words the reason.
 */
#include "logs/qso_fields.h"

#include <algorithm>

#include "contest/ascii.h"
#include "contest/contest_modes.h"

namespace velmora {
namespace {

// Both edges belong to the band. The name is what the contest uses: bare metres, but with "cm" for
// the centimetre bands.
struct BandEdge {
  std::int64_t lowKHz;
  std::int64_t highKHz;
  const char* name;
};

// The amateur bands of all regions, wide enough for every country's plan.
constexpr BandEdge kBands[] = {
    {135, 138, "2190"},           {472, 479, "630"},        {1800, 2000, "160"},   {3500, 4000, "80"},
    {5060, 5450, "60"},           {7000, 7300, "40"},       {10100, 10150, "30"},  {14000, 14350, "20"},
    {18068, 18168, "17"},         {21000, 21450, "15"},     {24890, 24990, "12"},  {28000, 29700, "10"},
    {50000, 54000, "6"},          {70000, 71000, "4"},      {144000, 148000, "2"}, {222000, 225000, "1.25"},
    {420000, 450000, "70cm"},     {902000, 928000, "33cm"}, {1240000, 1300000, "23cm"},
};

// Checks nothing: callers pass digits only, and at most nine of them, so that the value fits an
// int.
int Number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The namespace is spelled out because the bare name would find just this one-argument function.
std::string_view Trimmed(std::string_view text) { return velmora::Trimmed(text, kSpaceAndTab); }

}  // namespace

std::string BandOfFrequency(std::int64_t kHz) {
  for (const BandEdge& band : kBands) {
    if (kHz >= band.lowKHz && kHz <= band.highKHz) return band.name;
  }
  return {};
}

// Takes the table's own spelling, "20" and not "20M". An unknown or empty band gives 0, which
// FromAdif also uses for "no frequency".
std::int64_t BandEdgeKilohertz(std::string_view band) {
  for (const BandEdge& edge : kBands) {
    if (band == edge.name) return edge.lowKHz;
  }
  return 0;
}

std::string AdifBand(std::string_view band) {
  const std::string upper = AsciiUpper(Trimmed(band));
  // Centimetres are tested first because they end in M too: "70CM" would otherwise be cut to "70C"
  // and not found. Their table names keep the unit, while "20m" loses it and matches "20".
  if (upper.size() > 2 && upper.ends_with("CM")) {
    for (const BandEdge& edge : kBands) {
      if (AsciiUpper(edge.name) == upper) return edge.name;
    }
    return {};
  }
  if (upper.size() < 2 || upper.back() != 'M') return {};
  const std::string metres = upper.substr(0, upper.size() - 1);
  for (const BandEdge& edge : kBands) {
    if (metres == edge.name) return edge.name;
  }
  return {};
}

std::optional<std::int64_t> MegahertzToKilohertz(std::string_view mhz) {
  mhz = Trimmed(mhz);
  const std::size_t point = mhz.find('.');
  const std::string_view whole = mhz.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : mhz.substr(point + 1);
  // Six digits at most keep the whole part within Number's range. A decimal comma is no digit, so
  // "14,025" is refused.
  if (!AllDigits(whole) || whole.size() > 6 || (!fraction.empty() && !AllDigits(fraction))) return std::nullopt;
  std::int64_t kHz = static_cast<std::int64_t>(Number(whole)) * 1000;
  // Three decimals are kHz; further ones are parts of a kHz, dropped.
  for (std::size_t at = 0; at < 3; ++at) {
    // Missing decimals count as zero: "7.1" is 7000 + 100 = 7100, and "14.0255" is 14000 + 20 + 5
    // = 14025.
    const int digit = at < fraction.size() ? fraction[at] - '0' : 0;
    kHz += digit * (at == 0 ? 100 : at == 1 ? 10 : 1);
  }
  return kHz;
}

std::optional<std::int64_t> CabrilloKilohertz(std::string_view text) {
  text = Trimmed(text);
  // Nine digits is the most that surely fits Number's int.
  if (!AllDigits(text) || text.size() > 9) return std::nullopt;
  const std::int64_t value = Number(text);
  // "50", "144", "432", "222", "902", "1.2G"... : VHF and up by band, in MHz.
  if (value > 0 && value < 1800) return value * 1000;
  return value;
}

std::string AdifMode(std::string_view mode, std::string_view submode) {
  const std::string upper = AsciiUpper(Trimmed(mode));
  const std::string sub = AsciiUpper(Trimmed(submode));
  if (upper == "CW") return "CW";
  if (upper == "SSB" || upper == "USB" || upper == "LSB") return "SSB";
  // For PSK the rate is in the submode, while some logs write it as the mode itself; both lead to
  // the same name. PSK with another submode, or none, stays "PSK".
  const std::string rate = upper == "PSK" ? sub : upper;
  if (rate == "PSK31" || rate == "BPSK31") return "BPSK31";
  if (rate == "PSK63" || rate == "BPSK63") return "BPSK63";
  if (rate == "PSK125" || rate == "BPSK125") return "BPSK125";
  return upper;
}

std::string CabrilloMode(std::string_view code, std::string_view digitalMode) {
  const std::string upper = AsciiUpper(Trimmed(code));
  // The table of contest modes is asked first. A code neither it nor DG explains is passed on in
  // capitals, so it is not reported as missing.
  if (const ContestMode* mode = ContestModeOfCabrilloCode(upper)) return std::string(mode->name);
  if (upper == "DG") return std::string(digitalMode);
  return upper;
}

std::string ZeroFilledSerial(std::string_view serial) {
  std::string text(Trimmed(serial));
  // Pads to three digits: "7" becomes "007", while "1234" and a text with letters stay as they
  // are.
  if (AllDigits(text) && text.size() < 3) text.insert(0, 3 - text.size(), '0');
  return text;
}

std::optional<DateTime> UtcTime(std::string_view date, std::string_view time) {
  // Dropping the separators lets one check serve both formats: "2024-05-01" and "20240501" give
  // the same eight digits.
  std::string day;
  for (const char c : Trimmed(date)) {
    if (c != '-') day.push_back(c);
  }
  std::string clock;
  for (const char c : Trimmed(time)) {
    if (c != ':') clock.push_back(c);
  }
  // The lengths and digits must be settled before the fixed cuts below, which rely on them.
  if (day.size() != 8 || !AllDigits(day) || (clock.size() != 4 && clock.size() != 6) || !AllDigits(clock)) {
    return std::nullopt;
  }
  const int hour = Number(std::string_view(clock).substr(0, 2)), minute = Number(std::string_view(clock).substr(2, 2));
  const int second = clock.size() == 6 ? Number(std::string_view(clock).substr(4, 2)) : 0;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const DateTime value = DateTime::FromCivil(Number(std::string_view(day).substr(0, 4)),
                                             Number(std::string_view(day).substr(4, 2)),
                                             Number(std::string_view(day).substr(6, 2)), hour, minute, second);
  // Month and day are not checked above; the status tells whether they make a valid date.
  if (value.status != DateTimeStatus::kValid) return std::nullopt;
  return value;
}

}  // namespace velmora
