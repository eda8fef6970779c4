/*
 * Checks the contest log, an ordered list of records that refuses exact duplicates and answers
 * lookups by call, band, mode and round. Appending and removing must keep the order, the duplicate
 * check and the lookups in step, so the tests ask all three again after changes. The largest test
 * runs the same random operations on a plain vector and compares the answers. BandList, a small
 * ordered set of names, is checked at the end.
 */
#include "contest/qso_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "contest/band_list.h"
#include "contest/round.h"

namespace velmora {
namespace {

// Two calls with the same arguments give equal records, which the duplicate tests rely on. The
// minute is the usual way to make an otherwise equal record distinct.
QsoRecord Qso(const char* call, const char* band = "80", const char* mode = "CW", int minute = 10) {
  QsoRecord record;
  record.call = call;
  record.dxccPrefix = "UA";
  record.band = band;
  record.mode = mode;
  record.exchRcvd = "001";
  record.exchSent = "002";
  record.region = "MA";
  record.freqKHz = 3510;
  record.time = DateTime::FromCivil(2012, 3, 5, 12, minute, 0);
  return record;
}

TEST(QsoRecord, EqualityLooksAtEveryFieldExactly) {
  const QsoRecord base = Qso("UA3ABC");
  EXPECT_EQ(base, Qso("UA3ABC"));

  // Copies base and changes one field, so an inequality can come only from that field.
  auto changed = [&](auto change) {
    QsoRecord other = base;
    change(other);
    return other;
  };
  EXPECT_NE(base, changed([](QsoRecord& r) { r.auxText = "x"; }));
  EXPECT_NE(base, changed([](QsoRecord& r) { r.call = "ua3abc"; }));
  EXPECT_NE(base, changed([](QsoRecord& r) { r.region = "MA "; }));
  EXPECT_NE(base, changed([](QsoRecord& r) { r.freqKHz = 3511; }));
  // One second is enough to make two contacts different.
  EXPECT_NE(base, changed([](QsoRecord& r) { r.time.days += 1.0 / 86400; }));
  EXPECT_NE(base, changed([](QsoRecord& r) { r.time.status = DateTimeStatus::kInvalid; }));

  // Zero and negative zero are the same day count, also to the log's index.
  QsoRecord zero = base, negativeZero = base;
  // The two zeros compare equal but differ in their bits, so a hash taken from the raw bits would
  // let the second record in.
  zero.time.days = 0.0;
  negativeZero.time.days = -0.0;
  EXPECT_EQ(zero, negativeZero);
  QsoLog log;
  EXPECT_TRUE(log.AppendUnlessLogged(zero));
  EXPECT_FALSE(log.AppendUnlessLogged(negativeZero));
}

TEST(QsoLog, KeepsOrderAcrossRemoval) {
  QsoLog log;
  for (const char* call : {"A1AA", "B1BB", "C1CC"}) ASSERT_TRUE(log.AppendUnlessLogged(Qso(call)));
  log.RemoveAt(0);
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0].call, "B1BB");
  EXPECT_EQ(log[1].call, "C1CC");
  // C1CC has moved from position 2 to 1, and the duplicate check must still find it.
  EXPECT_FALSE(log.AppendUnlessLogged(Qso("C1CC")));
  EXPECT_TRUE(log.AppendUnlessLogged(Qso("A1AA")));  // the removed one is no longer logged
  EXPECT_EQ(log[2].call, "A1AA");
}

TEST(QsoLog, FindsTheOldestByCallModeAndBand) {
  QsoLog log;
  ASSERT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC", "80", "CW", 10)));
  ASSERT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC", "80", "SSB", 20)));
  ASSERT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC", "80", "CW", 40)));
  // Positions 0 and 2 both match, and the lower one is returned. A miss gives -1.
  EXPECT_EQ(log.FindFirst("UA3ABC", "CW", "80"), 0);
  EXPECT_EQ(log.FindFirst("UA3ABC", "SSB", "80"), 1);
  EXPECT_EQ(log.FindFirst("UA3ABC", "CW", "40"), -1);
  // The lookup does not fold case, so the caller has to pass the call in the form it was logged
  // in.
  EXPECT_EQ(log.FindFirst("ua3abc", "CW", "80"), -1);
}

TEST(QsoLog, EqualRecordsFollowAppendRemoveAndClear) {
  QsoLog log;
  EXPECT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC")));
  EXPECT_FALSE(log.AppendUnlessLogged(Qso("UA3ABC")));
  EXPECT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC", "80", "CW", 11)));
  // Removes the 12:10 record and leaves the 12:11 one, so the next append succeeds only if the
  // duplicate check has forgotten exactly that record.
  log.RemoveAt(0);
  EXPECT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC")));
  log.Clear();
  EXPECT_EQ(log.size(), 0);
  EXPECT_EQ(log.FindFirst("UA3ABC", "CW", "80"), -1);
  EXPECT_TRUE(log.AppendUnlessLogged(Qso("UA3ABC")));
  log.Clear();
  log.Clear();  // emptying an empty log does nothing
  EXPECT_TRUE(log.empty());

  // A time that is not a number equals nothing, not even itself.
  QsoRecord odd = Qso("UA3ABC");
  odd.time.days = std::numeric_limits<double>::quiet_NaN();
  // Both appends succeed because NaN never compares equal. Removal goes by position, so it must
  // work even for a record that cannot be found by comparing.
  EXPECT_TRUE(log.AppendUnlessLogged(odd));
  EXPECT_TRUE(log.AppendUnlessLogged(odd));
  log.RemoveAt(0);
  log.RemoveAt(0);
  EXPECT_TRUE(log.empty());
}

// The indexes against the plain meaning of each question, over a log that
// grows and shrinks at both ends and in the middle: positions, oldest
// matches and rounds must stay right after every removal.
TEST(QsoLog, IndexesAgreeWithScansAcrossRandomRemovals) {
  QsoLog log;
  std::vector<QsoRecord> plain;
  // The seed is fixed, so a failing run can be repeated.
  std::mt19937 random(5);
  const char* calls[] = {"UA3ABC", "DL1ABC", "RA3DX", ""};
  const char* bands[] = {"80", "40"};
  const char* modes[] = {"CW", "SSB"};
  auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
  for (int step = 0; step < 3000; ++step) {
    // About two steps in three try to append. Only 4 * 2 * 2 * 60 = 960 different records exist,
    // so duplicates grow common as the log fills.
    if (plain.empty() || random() % 3 != 0) {
      QsoRecord record = Qso(pick(calls), pick(bands), pick(modes), static_cast<int>(random() % 60));
      const bool logged = std::find(plain.begin(), plain.end(), record) != plain.end();
      ASSERT_EQ(log.AppendUnlessLogged(record), !logged);
      if (!logged) plain.push_back(record);
    } else {
      // At least a quarter of the removals take the oldest record, which shifts every later
      // position.
      const auto at = random() % 4 == 0 ? 0 : random() % plain.size();
      log.RemoveAt(static_cast<int>(at));
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_EQ(log.size(), static_cast<int>(plain.size()));
    const std::string call = pick(calls), band = pick(bands), mode = pick(modes);
    const auto oldest = std::find_if(plain.begin(), plain.end(), [&](const QsoRecord& r) {
      return r.call == call && r.band == band && r.mode == mode;
    });
    // FindFirst takes mode before band, while HasInRound below takes band before mode. All are
    // strings, so a swap would still compile.
    ASSERT_EQ(log.FindFirst(call, mode, band), oldest == plain.end() ? -1 : oldest - plain.begin());
    const int minute = static_cast<int>(random() % 60);
    const bool inRound = std::any_of(plain.begin(), plain.end(), [&](const QsoRecord& r) {
      // Every record is from hour 12, so two times share a round when both fall in the same half
      // hour: minutes 0 to 29 or 30 to 59.
      return r.call == call && r.band == band && r.mode == mode && (r.time.Minute() < 30) == (minute < 30);
    });
    ASSERT_EQ(log.HasInRound(call, band, mode, RoundOfDay(12, minute)), inRound);
    // An empty log has no position to probe, and the remainder by size() would divide by zero.
    if (plain.empty()) continue;
    const std::size_t probe = random() % plain.size();
    ASSERT_EQ(log[static_cast<int>(probe)], plain[probe]);
  }
}

TEST(BandList, KeepsDistinctNamesInArrivalOrder) {
  BandList bands;
  // Names compare as text, not as numbers, so 080 and 80 are two bands. A repeat is ignored and
  // keeps its first position.
  for (const char* band : {"20", "80", "20", "080", "80"}) bands.Add(band);
  ASSERT_EQ(bands.size(), 3);
  EXPECT_EQ(bands[0], "20");
  EXPECT_EQ(bands[1], "80");
  EXPECT_EQ(bands[2], "080");
  bands.Clear();
  EXPECT_EQ(bands.size(), 0);
  bands.Add("80");
  EXPECT_EQ(bands.size(), 1);
}

}  // namespace
}  // namespace velmora
