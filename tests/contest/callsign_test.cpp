/*
 * Checks the text rules for callsigns: which two calls are one typing slip apart, how a typed call
 * is normalised, which part of a slashed call is the base, and what passes as a call or an
 * operating suffix at all. The functions work on plain text, and the last two expect upper case,
 * which NormalCall provides.
 */
#include "contest/callsign.h"

#include <gtest/gtest.h>

#include <tuple>

namespace velmora {
namespace {

// Equal calls are not close. UA3BAC swaps two neighbours and counts as one slip, while UA3CBA
// swaps characters that are not adjacent and so needs two changes.
TEST(CallsAreClose, OneCharacterChangedAddedDroppedOrTwoSwapped) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"UA3ABC", "UA3ABD", true},  {"UA3ABC", "UA3AB", true},   {"UA3AB", "UA3ABC", true},
      {"UA3ABC", "UA3BAC", true},  {"UA3ABC", "UA3ABC", false}, {"UA3ABC", "UA3XYZ", false},
      {"UA3ABC", "UA3CBA", false}, {"UA3ABC", "UA3ABCDE", false}, {"UA3ABC", "XUA3ABC", true},
  };
  for (const auto& [a, b, close] : cases) EXPECT_EQ(CallsAreClose(a, b), close) << a << " " << b;
}

TEST(NormalCall, UpperCaseWithoutBlanksAround) {
  EXPECT_EQ(NormalCall(" \tua3xyz/p\r\n"), "UA3XYZ/P");
  EXPECT_EQ(NormalCall("\vua3xyz\f"), "\vUA3XYZ\f");  // only space, tab, CR and LF are blanks here
  EXPECT_EQ(NormalCall("  "), "");
}

// On equal lengths the first part wins, so AB/CD gives AB. A lone slash has only empty parts and
// gives an empty base.
TEST(BaseCall, TheLongestPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"DL/UA3ABC/P", "UA3ABC"}, {"UA3ABC", "UA3ABC"}, {"UA3ABC/QRPP", "UA3ABC"}, {"/", ""}, {"AB/CD", "AB"},
  };
  for (const auto& [call, base] : cases) EXPECT_EQ(BaseCall(call), base) << call;
}

TEST(LooksLikeCallsign, LettersAndDigitsWithADigitAfterTheFirst) {
  const std::pair<const char*, bool> cases[] = {
      {"UA3XYZ", true},  {"UA3XYZ/P", true}, {"DL/UA3XYZ", true}, {"3DA0XYZ", true}, {"2E0ABC", true},
      {"UAXYZ", false},  {"123", false},     {"U3", false},       {"UA3XYZABCDEFG", false},
      {"ua3xyz", false}, {"UA3-XYZ", false}, {"UA3XYZ/P-", false}, {"", false},
  };
  for (const auto& [call, looks] : cases) EXPECT_EQ(LooksLikeCallsign(call), looks) << call;
}

TEST(IsOperatingSuffix, HowNotWhere) {
  // The match is exact, so "p" fails. MM, AM, a country prefix and a bare digit are refused
  // because they can say where the station is.
  for (const char* part : {"P", "M", "QRP", "QRPP", "A", "B", "J", "LH", "LGT"}) EXPECT_TRUE(IsOperatingSuffix(part));
  for (const char* part : {"MM", "AM", "DL", "3", "p", ""}) EXPECT_FALSE(IsOperatingSuffix(part)) << part;
}

}  // namespace
}  // namespace velmora
