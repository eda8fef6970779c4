/*
 * Checks the date value shared with the host, a day count with a status, and the contest period
 * built on it. FromCivil makes the day count, and Format, Hour and Minute turn it back into
 * calendar fields after rounding to the nearest second. A value that is not valid or falls outside
 * years 100 to 9999 gives empty text and -1. ContestPeriod then compares such values against two
 * optional ends.
 */
#include "contest/date_time.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "contest/contest_period.h"

namespace velmora {
namespace {

// Day counts are in days, so this is one second's share of a day.
constexpr double kSecond = 1.0 / 86400.0;

TEST(DateTime, HasTheHostsLayout) {
  // The host's object: a double day count, then a 32-bit status, 16 bytes.
  struct HostObject {
    double days;
    std::int32_t status;
  };
  // bit_cast needs equal sizes. The double and the 32-bit status take 12 bytes, and alignment to 8
  // brings the struct to 16.
  static_assert(sizeof(HostObject) == sizeof(DateTime));
  HostObject host{40973.5, 2};
  const auto read = std::bit_cast<DateTime>(host);
  EXPECT_EQ(read.days, 40973.5);
  EXPECT_EQ(read.status, DateTimeStatus::kNull);
}

TEST(DateTime, DayCountsFollowTheHostsEpoch) {
  EXPECT_EQ(DateTime::FromCivil(1899, 12, 30, 0, 0, 0).days, 0.0);
  // Midnight gives a whole number, and 18:00 adds 18/24 = 0.75.
  EXPECT_EQ(DateTime::FromCivil(2012, 3, 5, 0, 0, 0).days, 40973.0);
  EXPECT_EQ(DateTime::FromCivil(2012, 3, 5, 18, 0, 0).days, 40973.75);
  // Before the epoch the integer part is the day, the fraction the time.
  EXPECT_EQ(DateTime::FromCivil(1899, 12, 29, 6, 0, 0).days, -1.25);
  // An impossible date is marked invalid and does not roll over to 1 March.
  EXPECT_EQ(DateTime::FromCivil(2012, 2, 30, 0, 0, 0).status, DateTimeStatus::kInvalid);
}

struct TextCase {
  double days;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup and shows the expected text for a parameter
// instead of its raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.text; }

class DefaultText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DefaultText, IsTheRussianRegionalForm) {
  // The day count is set directly, because FromCivil takes whole seconds and could not produce the
  // fractions that test rounding.
  const DateTime value{GetParam().days, DateTimeStatus::kValid, 0};
  EXPECT_EQ(value.Format(), GetParam().text);
}

// Below zero the fraction still counts forward from midnight, so -0.25 is 6:00 on the same day as
// 0.25. The case -1.0 - (1.0 - 0.3 s) is day -1 at 0.3 seconds before its end; rounding carries it
// to day 0, 30.12.1899 0:00:00, not back to day -2.
INSTANTIATE_TEST_SUITE_P(
    Values, DefaultText,
    ::testing::Values(TextCase{DateTime::FromCivil(2012, 3, 5, 8, 7, 0).days, "05.03.2012 8:07:00"},
                      TextCase{40973.0, "05.03.2012 0:00:00"},  // midnight keeps its time part
                      TextCase{DateTime::FromCivil(2026, 12, 31, 23, 59, 59).days, "31.12.2026 23:59:59"},
                      // A few microseconds short of 12:10 rounds up, never down to 12:09:59.
                      TextCase{40973.0 + (12 * 3600 + 600) * kSecond - 3e-6 / 86400, "05.03.2012 12:10:00"},
                      // Half a second before midnight rounds into the next day.
                      TextCase{40974.0 - 0.4 * kSecond, "06.03.2012 0:00:00"},
                      TextCase{40973.0 + 0.4 * kSecond, "05.03.2012 0:00:00"},
                      TextCase{-1.25, "29.12.1899 6:00:00"},
                      TextCase{-0.25, "30.12.1899 6:00:00"},
                      TextCase{-1.0 - (1.0 - 0.3 * kSecond), "30.12.1899 0:00:00"},
                      TextCase{-657434.0, "01.01.0100 0:00:00"},
                      TextCase{2958465.0 + 86399 * kSecond, "31.12.9999 23:59:59"}));

TEST(DateTime, ValuesWithoutACalendarDateHaveNoText) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first two have a usable day count, so only their status can rule them out. -657435 and
  // 2958466 lie one day outside the range at either end.
  const DateTime cases[] = {
      {40973.5, DateTimeStatus::kInvalid, 0},
      {40973.5, DateTimeStatus::kNull, 0},
      {nan, DateTimeStatus::kValid, 0},
      {std::numeric_limits<double>::infinity(), DateTimeStatus::kValid, 0},
      {-657435.0, DateTimeStatus::kValid, 0},
      {2958466.0, DateTimeStatus::kValid, 0},
      {2958466.0 - 0.1 * kSecond, DateTimeStatus::kValid, 0},  // rounds into year 10000
  };
  for (const DateTime& value : cases) {
    SCOPED_TRACE(value.days);
    EXPECT_EQ(value.Format(), "");
    EXPECT_EQ(value.Format("%Y-%m-%d %H%M"), "");
    EXPECT_EQ(value.Hour(), -1);
    EXPECT_EQ(value.Minute(), -1);
  }
  EXPECT_EQ(DateTime::Null().Format(), "");
}

TEST(DateTime, PatternTextAndFieldsUseTheRoundedValue) {
  const DateTime morning = DateTime::FromCivil(2012, 3, 5, 8, 7, 0);
  EXPECT_EQ(morning.Format("%Y-%m-%d %H%M"), "2012-03-05 0807");
  EXPECT_EQ(morning.Hour(), 8);
  EXPECT_EQ(morning.Minute(), 7);

  // 1e-9 of a day is about 86 microseconds. Cutting instead of rounding would give minute 9 here.
  const DateTime almostTen{40973.0 + (12 * 3600 + 600) * kSecond - 1e-9, DateTimeStatus::kValid, 0};
  EXPECT_EQ(almostTen.Hour(), 12);
  EXPECT_EQ(almostTen.Minute(), 10);
  // %j and %a need the day of the year and the weekday to be filled in as well: 31 + 29 + 5 = 65
  // in a leap year.
  EXPECT_EQ(almostTen.Format("%H:%M:%S %j %a"), "12:10:00 065 Mon");
}

TEST(DateTime, PatternTextIsNeverCutShort) {
  const DateTime morning = DateTime::FromCivil(2012, 3, 5, 8, 7, 0);
  std::string pattern, expected;
  for (int i = 0; i < 200; ++i) {
    pattern += "%Y-%m-%d|";
    expected += "2012-03-05|";
  }
  EXPECT_EQ(morning.Format(pattern.c_str()), expected);  // 2,200 bytes
  EXPECT_EQ(morning.Format(std::string(5000, 'x').c_str()), std::string(5000, 'x'));
  // The text of %p depends on the locale, so only its presence is checked.
  EXPECT_EQ(morning.Format("%p").empty(), false);
  // An empty pattern gives the same empty text as a value without a date, so a caller cannot tell
  // the two apart by the result.
  EXPECT_EQ(morning.Format(""), "");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Both ends belong to the period; an open side lets everything through on it.
TEST(ContestPeriod, ContainsBothEndsAndOpenSides) {
  const DateTime start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0), end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  // Both probes lie one minute outside the period, close enough to show an end that is off by a
  // little.
  const DateTime before = DateTime::FromCivil(2012, 3, 5, 7, 59, 0), after = DateTime::FromCivil(2012, 3, 6, 8, 1, 0);
  const struct {
    ContestPeriod period;
    bool before, atStart, atEnd, after;
  } cases[] = {
      {{start, end}, false, true, true, false},
      {{start, std::nullopt}, false, true, true, true},
      {{std::nullopt, end}, true, true, true, false},
      {{}, true, true, true, true},
  };
  // A missing end is nullopt and sets no limit, so the default period {} contains all four times.
  for (const auto& c : cases) {
    EXPECT_EQ(c.period.Contains(before), c.before);
    EXPECT_EQ(c.period.Contains(start), c.atStart);
    EXPECT_EQ(c.period.Contains(end), c.atEnd);
    EXPECT_EQ(c.period.Contains(after), c.after);
  }
}

}  // namespace
}  // namespace velmora
