/*
 * Checks the small conversions between the texts found in contact logs and the values used for
 * them: bands, frequencies, modes, serials and times. The functions are called directly and share
 * no state, so cases can be added or reordered freely. Input that cannot be read comes back as an
 * empty text, 0 or nullopt, depending on the function.
 */
#include "logs/qso_fields.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(QsoFields, BandsFromFrequenciesAndAdifBandNames) {
  // 3510 and 3999 both fall in the 80 band, while 4500 lies between bands and gives an empty name,
  // as do zero and negative values.
  const std::pair<std::int64_t, const char*> frequencies[] = {
      {1830, "160"}, {3510, "80"}, {3999, "80"}, {7012, "40"}, {14025, "20"}, {21050, "15"},
      {28500, "10"}, {10120, "30"}, {50150, "6"}, {144300, "2"}, {432100, "70cm"}, {4500, ""}, {0, ""}, {-5, ""},
  };
  for (const auto& [kHz, band] : frequencies) EXPECT_EQ(BandOfFrequency(kHz), band) << kHz;
  // The unit is required: "80" gives nothing although it is the resulting band name. Letter case
  // and outer spaces do not matter, and "99m" is well formed but names no band.
  const std::pair<const char*, const char*> bands[] = {
      {"80m", "80"}, {"80M", "80"}, {" 20m ", "20"}, {"160M", "160"}, {"2m", "2"}, {"70cm", "70cm"},
      {"70CM", "70cm"}, {"2190m", "2190"}, {"80", ""}, {"", ""}, {"99m", ""}, {"m", ""},
  };
  for (const auto& [text, band] : bands) EXPECT_EQ(AdifBand(text), band) << text;
  // The edge is the lower one, and an unknown band gives 0.
  EXPECT_EQ(BandEdgeKilohertz("80"), 3500);
  EXPECT_EQ(BandEdgeKilohertz("160"), 1800);
  EXPECT_EQ(BandEdgeKilohertz("70cm"), 420000);
  EXPECT_EQ(BandEdgeKilohertz("81"), 0);
}

TEST(QsoFields, FrequenciesInMegahertzAndCabrilloKilohertz) {
  EXPECT_EQ(MegahertzToKilohertz("3.510"), 3510);
  // 14.0255 MHz is 14025.5 kHz; the half is cut off, not rounded up.
  EXPECT_EQ(MegahertzToKilohertz("14.0255"), 14025);
  EXPECT_EQ(MegahertzToKilohertz("7"), 7000);
  EXPECT_EQ(MegahertzToKilohertz("7.1"), 7100);
  EXPECT_EQ(MegahertzToKilohertz(" 144.300 "), 144300);
  EXPECT_EQ(MegahertzToKilohertz("abc"), std::nullopt);
  EXPECT_EQ(MegahertzToKilohertz("3,510"), std::nullopt);
  EXPECT_EQ(MegahertzToKilohertz(""), std::nullopt);
  EXPECT_EQ(CabrilloKilohertz("3510"), 3510);
  // A small whole number such as 144 is taken as megahertz, while 3510 is already kilohertz. A
  // fraction is refused here, unlike in the megahertz form.
  EXPECT_EQ(CabrilloKilohertz("144"), 144000);
  EXPECT_EQ(CabrilloKilohertz("14025.5"), std::nullopt);
  EXPECT_EQ(CabrilloKilohertz("x"), std::nullopt);
}

TEST(QsoFields, ModesOfAdifAndCabrillo) {
  // The second text is the submode, which decides the speed of PSK. QPSK31 is not turned into
  // BPSK31 but stays plain PSK.
  const std::pair<std::pair<const char*, const char*>, const char*> adif[] = {
      {{"CW", ""}, "CW"},         {{"cw", ""}, "CW"},           {{"SSB", "USB"}, "SSB"},
      {{"USB", ""}, "SSB"},       {{"LSB", ""}, "SSB"},         {{"PSK", "PSK31"}, "BPSK31"},
      {{"PSK", "BPSK63"}, "BPSK63"}, {{"psk", "psk125"}, "BPSK125"}, {{"PSK31", ""}, "BPSK31"},
      {{"PSK63", ""}, "BPSK63"},  {{"BPSK125", ""}, "BPSK125"}, {{"PSK", "QPSK31"}, "PSK"},
      {{"FT8", ""}, "FT8"},       {{"RTTY", ""}, "RTTY"},       {{"", ""}, ""},
  };
  for (const auto& [fields, mode] : adif) EXPECT_EQ(AdifMode(fields.first, fields.second), mode) << fields.first;
  const std::pair<const char*, const char*> cabrillo[] = {
      {"CW", "CW"}, {"PH", "SSB"}, {"PS", "BPSK31"}, {"PM", "BPSK63"}, {"PO", "BPSK125"}, {"RY", "RY"}, {"FM", "FM"},
  };
  for (const auto& [code, mode] : cabrillo) EXPECT_EQ(CabrilloMode(code, ""), mode) << code;
  // DG alone does not settle the mode, so the second argument supplies it.
  EXPECT_EQ(CabrilloMode("DG", ""), "");
  EXPECT_EQ(CabrilloMode("DG", "BPSK63"), "BPSK63");
}

TEST(QsoFields, SerialsAndTimes) {
  EXPECT_EQ(ZeroFilledSerial("7"), "007");
  EXPECT_EQ(ZeroFilledSerial("42"), "042");
  EXPECT_EQ(ZeroFilledSerial("123"), "123");
  EXPECT_EQ(ZeroFilledSerial("1234"), "1234");
  // Only numbers are filled up to three digits; a text with letters stays as it is.
  EXPECT_EQ(ZeroFilledSerial("5NN"), "5NN");
  EXPECT_EQ(ZeroFilledSerial(""), "");
  const auto time = UtcTime("20120305", "0807");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->Format(), "05.03.2012 8:07:00");
  EXPECT_EQ(UtcTime("2012-03-05", "080730")->Format(), "05.03.2012 8:07:30");
  EXPECT_EQ(UtcTime("2012-03-05", "08:07")->Format(), "05.03.2012 8:07:00");
  // These have an impossible day (2012 is a leap year, but February still ends at 29), an
  // impossible clock time, a missing digit, nothing at all, or a letter among the digits.
  for (const auto& [date, clock] : {std::pair{"20120230", "0807"}, std::pair{"20120305", "2460"},
                                    std::pair{"2012035", "0807"}, std::pair{"20120305", "807"},
                                    std::pair{"", ""}, std::pair{"2012030x", "0807"}}) {
    EXPECT_EQ(UtcTime(date, clock), std::nullopt) << date << " " << clock;
  }
}

}  // namespace
}  // namespace velmora
