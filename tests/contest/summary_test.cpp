/*
 * Checks how logged QSOs become rows per band, a total and a claimed score, and in which order the
 * bands come out. The Summarize tests fill a QsoLog and a BandList side by side, because rows come
 * from the band list and not from the log, then compare figures or the finished text. The sorting
 * tests compare small lists with written-out results and large ones with computed results.
 * ClaimedScore is tested alone at the limits of int.
 */
#include "contest/summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "contest/summary_text.h"

namespace velmora {
namespace {

QsoRecord Record(const char* call, const char* prefix, const char* region, const char* band, const char* mode) {
  QsoRecord record;
  record.call = call;
  record.dxccPrefix = prefix;
  record.region = region;
  record.band = band;
  record.mode = mode;
  record.exchSent = "001";
  record.exchRcvd = "002";
  return record;
}

TEST(Summarize, WorkedExampleAsDataAndAsText) {
  QsoLog log;
  BandList bands;
  for (const QsoRecord& record : {Record("UA3ABC", "UA", "MA", "80", "CW"), Record("DL1ABC", "DL", "", "80", "SSB"),
                                  Record("UA1ABC", "UA", "SP", "80", "BPSK31")}) {
    ASSERT_TRUE(log.AppendUnlessLogged(record));
    bands.Add(record.band);
  }
  bands.Add("40");  // a band without QSOs still has its row

  const Summary summary = Summarize(log, bands);
  ASSERT_EQ(summary.bands.size(), 2u);
  const SummaryRow& row = summary.bands[0];
  EXPECT_EQ(row.band, "80");
  // Two of the three calls share UA, so dxcc is 2 (UA, DL). The DL record has an empty region,
  // which is not counted, so regions is 2 (MA, SP). Comparing one vector makes a failure print the
  // whole row.
  EXPECT_EQ((std::vector<int>{row.qsos, row.points, row.regions, row.dxcc, row.Column(ModeColumn::kBpsk31),
                              row.Column(ModeColumn::kBpsk63), row.Column(ModeColumn::kBpsk125),
                              row.Column(ModeColumn::kCw), row.Column(ModeColumn::kSsb)}),
            (std::vector<int>{3, 5, 2, 2, 1, 0, 0, 1, 1}));
  EXPECT_EQ(summary.bands[1].qsos, 0);
  EXPECT_EQ(summary.total.qsos, 3);
  EXPECT_EQ(summary.score, 20);

  EXPECT_EQ(SummaryText({"05.03", "06.03.2012", "UA3XYZ"}, summary),
            "\t\t\tVELMORA 05.03-06.03.2012\r\n\t\t\t\tContestant: UA3XYZ\r\n"
            "\tQSOs\tPoints\tObl\tDXCC\tBPSK31\tBPSK63\tBPSK125\tCW\tSSB\r\n"
            "80\t 3\t 5\t 2\t 2\t 1\t 0\t 0\t 1\t 1\r\n"
            "40\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\r\n"
            "Total\t 3\t 5\t 2\t 2\t 1\t 0\t 0\t 1\t 1\r\n"
            "\r\nScore: 5*(2+2) = 20");
}

// Leaving records out must count exactly as a log that never had them:
// multipliers first worked in a skipped record move to the next one.
TEST(Summarize, SkippedRecordsCountAsIfNeverLogged) {
  const QsoRecord records[] = {Record("UA3ABC", "UA", "MA", "80", "CW"), Record("UA3ABC", "UA", "MA", "80", "SSB"),
                               Record("DL1ABC", "DL", "", "40", "CW"), Record("UA1ABC", "UA", "SP", "80", "BPSK31"),
                               Record("", "DL", "", "40", "CW")};
  // Leaves UA3ABC in SSB and UA1ABC. Band 40 loses both its records but keeps its row, since the
  // loop adds the band of skipped records too.
  const std::vector<bool> skipped = {true, false, true, false, true};
  QsoLog all, kept;
  BandList bands;
  for (std::size_t at = 0; at < std::size(records); ++at) {
    ASSERT_TRUE(all.AppendUnlessLogged(records[at]));
    if (!skipped[at]) {
      ASSERT_TRUE(kept.AppendUnlessLogged(records[at]));
    }
    bands.Add(records[at].band);
  }
  bands.SortForSummary();
  const Summary direct = Summarize(kept, bands), leftOut = Summarize(all, bands, &skipped);
  EXPECT_EQ(SummaryText({"05.03", "06.03.2012", "UA3XYZ"}, leftOut),
            SummaryText({"05.03", "06.03.2012", "UA3XYZ"}, direct));
  EXPECT_EQ(leftOut.score, direct.score);
  EXPECT_EQ(leftOut.total.qsos, 2);
  EXPECT_EQ(leftOut.total.regions, 2);  // MA still counts, through the SSB QSO
  // The full log must score differently; otherwise the comparisons above would also pass if the
  // mask were ignored.
  EXPECT_NE(leftOut.score, Summarize(all, bands).score);
}

TEST(Summarize, ARecordWithoutACallCountsOnlyInTheTotal) {
  QsoLog log;
  BandList bands;
  ASSERT_TRUE(log.AppendUnlessLogged(Record("", "DL", "", "20", "CW")));
  bands.Add("20");
  const Summary summary = Summarize(log, bands);
  EXPECT_EQ(summary.bands[0].qsos, 0);
  EXPECT_EQ(summary.bands[0].dxcc, 0);
  EXPECT_EQ(summary.total.qsos, 1);
  EXPECT_EQ(summary.score, 0);
}

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits or underscores.
struct BandOrderCase {
  const char* name;
  std::vector<std::string> arrival;
  std::vector<std::string> sorted;
};

class BandOrder : public ::testing::TestWithParam<BandOrderCase> {};

// Keys are compared as text, largest first, after zeros are put in front. So 3.5 comes before 28:
// at equal width they end in "3.5" and "028", and '3' beats '0'. BandList must give the same order
// as SortBands.
TEST_P(BandOrder, FollowsTheExchangeSortOfZeroFilledKeys) {
  std::vector<std::string> bands = GetParam().arrival;
  SortBands(bands);
  EXPECT_EQ(bands, GetParam().sorted);
  SortBands(bands);  // sorting again changes nothing
  EXPECT_EQ(bands, GetParam().sorted);

  BandList list;
  for (const std::string& band : GetParam().arrival) list.Add(band);
  list.SortForSummary();
  EXPECT_EQ(list.names(), GetParam().sorted);
}

// In EqualKeys, 160 changes places with the first entry, which sends 80 to the end, behind 080.
// The expected lists depend on such swaps, so changing the arrival order can change the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandOrder,
    ::testing::Values(
        BandOrderCase{"Metres", {"20", "80", "10", "160", "40", "15"}, {"160", "80", "40", "20", "15", "10"}},
        BandOrderCase{"Megahertz", {"14", "3.5", "28", "7", "21", "1.8"}, {"3.5", "1.8", "28", "21", "14", "7"}},
        // "80" and "080" have the same key: only the exchange sort's own swaps
        // decide their order, which no stable sort reproduces.
        BandOrderCase{"EqualKeys", {"80", "080", "160"}, {"160", "080", "80"}},
        BandOrderCase{"EqualKeysSwapped", {"080", "80", "160"}, {"160", "80", "080"}},
        BandOrderCase{"ThreeEqualKeys", {"40", "80", "080", "0080"}, {"80", "080", "0080", "40"}},
        BandOrderCase{"Letters", {"2m", "70cm", "10"}, {"70cm", "2m", "10"}},
        // A name of 20 characters or more is its own key, without zeros.
        BandOrderCase{"LongName", {"160", std::string(25, '1')}, {std::string(25, '1'), "160"}},
        BandOrderCase{"Empty", {}, {}}, BandOrderCase{"One", {"20"}, {"20"}}),
    [](const ::testing::TestParamInfo<BandOrderCase>& param) { return std::string(param.param.name); });

// Tens of thousands of bands (a hostile host) sort in n log n, in the order
// the exchange sort gives distinct keys.
TEST(SortBands, ManyDistinctBandsComeOutDescending) {
  // 7919 shares no factor with 32000, so the products modulo 32000 give each number from 0 to
  // 31999 once, in scattered order: 0, 7919, 15838 and so on. The largest product, about 253
  // million, fits in an int.
  std::vector<std::string> bands;
  for (int band = 0; band < 32000; ++band) bands.push_back(std::to_string((band * 7919) % 32000));
  SortBands(bands);
  ASSERT_EQ(bands.size(), 32000u);
  for (std::size_t at = 0; at < bands.size(); ++at) ASSERT_EQ(bands[at], std::to_string(31999 - at));
}

// Unlike the three-entry EqualKeys case, where 080 ends up before 80, a list of 601 names must
// leave 080 directly after 80.
TEST(SortBands, EqualKeysInAHugeListKeepTheirArrivalOrder) {
  std::vector<std::string> bands;
  for (int band = 0; band < 600; ++band) bands.push_back(std::to_string(band));
  bands.push_back("080");  // the same key as "80", which came first
  SortBands(bands);
  const auto eighty = std::find(bands.begin(), bands.end(), "80");
  ASSERT_NE(eighty, bands.end());
  EXPECT_EQ(*(eighty + 1), "080");
  EXPECT_EQ(bands.front(), "599");
}

// The score is points times the sum of the two multiplier counts. 100000 * 30000 is 3000000000,
// above INT_MAX, so it is clamped. With three INT_MAX arguments even the sum exceeds an int, so
// the arithmetic must be wider. 46340 is the largest number whose square still fits.
TEST(ClaimedScore, IsThePlainProductOrClampedToThe32BitRange) {
  EXPECT_EQ(ClaimedScore(5, 2, 2), 20);
  EXPECT_EQ(ClaimedScore(0, 10, 10), 0);
  EXPECT_EQ(ClaimedScore(100000, 30000, 0), INT_MAX);
  EXPECT_EQ(ClaimedScore(INT_MAX, INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(ClaimedScore(-100000, 30000, 0), INT_MIN);
  EXPECT_EQ(ClaimedScore(46340, 46340, 0), 46340 * 46340);
}

}  // namespace
}  // namespace velmora
