/*
 * Checks that ReadCountryFile parses a cty.dat country list and that CountryOf finds the entity of
 * a call. A small list in the test pins down the matching rules, a broken one the problems
 * reported, and the installed list, where there is one, shows that real data gives the same kind
 * of answers.
 */
#include "logs/country_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

// An entry is a line of eight fields, each ended by a colon, the last being the primary prefix,
// then aliases up to a semicolon. "=" marks a whole call instead of a prefix. The zones in
// brackets, as in RA0(19)[33], are no part of the prefix: RA0ABC has to match RA0.
constexpr const char* kSmallFile =
    "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n"
    "    R,U,=R0BM/6,=R9AV/6;\n"
    "Kaliningrad:              15:  29:  EU:   54.72:   -20.52:    -3.0:  UA2:\n"
    "    R2F,R2K,RA2,UA2;\n"
    "Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:\n"
    "    R0(19)[33],R8,R9,RA0(19)[33],RA8,RA9,UA0(19)[33],UA8,UA9;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9;\n";

std::string PrimaryOf(const CountryFile& file, std::string_view call) {
  const Country* country = file.CountryOf(call);
  return country ? country->primaryPrefix : "(none)";
}

TEST(CountryFile, ExactCallsLongestPrefixesAndPortableCalls) {
  const CountryFile file = ReadCountryFile(kSmallFile);
  EXPECT_TRUE(file.problems().empty());
  ASSERT_EQ(file.countries().size(), 5u);
  EXPECT_EQ(file.countries()[4].primaryPrefix, "IT9");  // the WAE mark goes
  // The longest prefix wins: RA2FA fits both R and RA2 and belongs to UA2. With "/3", UA9ABC
  // counts as a UA3 call and falls to U, hence UA. /P and /QRP change nothing, while /MM and /AM
  // leave a call without a country.
  const std::pair<const char*, const char*> cases[] = {
      {"UA3ABC", "UA"},     {"ua3abc ", "UA"},     {"R3A", "UA"},         {"UA2FAA", "UA2"},
      {"RA2FA", "UA2"},     {"UA9ABC", "UA9"},     {"RA0ABC", "UA9"},     {"R9AV", "UA9"},
      {"R9AV/6", "UA"},     // an exact call of the file wins over its prefix
      {"R0BM/6", "UA"},     {"UA3ABC/9", "UA9"},   // a call area after "/" changes the entity
      {"UA9ABC/3", "UA"},   {"UA3ABC/P", "UA"},    {"UA3ABC/QRP", "UA"},  {"DL/UA3ABC", "DL"},
      {"UA3ABC/DL", "DL"},  {"DL/UA3ABC/P", "DL"}, {"UA3ABC/MM", "(none)"}, {"DL1ABC/AM", "(none)"},
      {"K1AB", "(none)"},   {"", "(none)"},        {"/", "(none)"},       {"///P", "(none)"},
  };
  for (const auto& [call, primary] : cases) EXPECT_EQ(PrimaryOf(file, call), primary) << call;
}

TEST(CountryFile, UnreadableEntriesAreListedWithTheirLines) {
  const CountryFile file = ReadCountryFile(
      "Nowhere:  1:  1:  EU:  0:  0:  0:  :\n    XX;\n"
      "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DL,DK\n");
  ASSERT_EQ(file.problems().size(), 2u);
  EXPECT_EQ(file.problems()[0], "line 1: Nowhere has no primary prefix");
  EXPECT_EQ(file.problems()[1], "line 3: the aliases of Fed. Rep. of Germany do not end with ';'");
  EXPECT_EQ(PrimaryOf(file, "DK1AB"), "DL");
}

// The country file the machines have (package hamradio-files).
TEST(CountryFile, TheInstalledCountryFile) {
  const std::filesystem::path path = "/usr/share/hamradio-files/cty.dat";
  // Machines without the package skip the test instead of failing it.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  const CountryFile file = ReadCountryFile(text);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(file.problems().empty()) << file.problems().front();
  // A lower bound, as the number of entities changes between releases of the list.
  EXPECT_GT(file.countries().size(), 300u);
  const std::pair<const char*, const char*> cases[] = {
      {"UA3ABC", "UA"},  {"RK3AA", "UA"},   {"UA2FAA", "UA2"}, {"RA2FA", "UA2"},   {"UA9CWW", "UA9"},
      {"RA0FAA", "UA9"}, {"R0BM/6", "UA"},  {"UA3ABC/9", "UA9"}, {"DL1ABC", "DL"}, {"K1AB", "K"},
      {"UR5AA", "UR"},   {"EU1AA", "EU"},   {"UN7AA", "UN"},   {"DL/UA3ABC/P", "DL"},
  };
  for (const auto& [call, primary] : cases) EXPECT_EQ(PrimaryOf(file, call), primary) << call;
}

}  // namespace
}  // namespace velmora
