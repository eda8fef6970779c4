/*
 * Pins down the text that refused QSOs leave in error.ubn: first the date field alone, then the
 * title and lines as they reach the fake disk. The log tests read the file while the ErrorLog is
 * still open, so they pass only if each write is flushed at once.
 */
#include "stats/error_log.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/fake_platform.h"

namespace velmora {
namespace {

TEST(ErrorLogDateField, YearMonthDayHourMinuteWithoutSeconds) {
  // The NaN and 1e300 cases carry kValid, so the status alone does not decide: the day count must
  // also be one that can be turned into a date.
  const std::pair<DateTime, const char*> cases[] = {
      {DateTime::FromCivil(2012, 3, 5, 8, 7, 0), "2012-03-05 0807"},
      {DateTime::FromCivil(2012, 3, 5, 23, 59, 59), "2012-03-05 2359"},  // seconds dropped, not rounded
      {DateTime::FromCivil(2012, 3, 5, 9, 5, 30), "2012-03-05 0905"},
      {DateTime::FromCivil(2012, 12, 31, 0, 0, 0), "2012-12-31 0000"},
      {DateTime::FromCivil(100, 1, 1, 0, 0, 0), "0100-01-01 0000"},
      // No valid time: an empty field.
      {DateTime::Null(), ""},
      {DateTime{40973.5, DateTimeStatus::kInvalid, 0}, ""},
      {DateTime{std::numeric_limits<double>::quiet_NaN(), DateTimeStatus::kValid, 0}, ""},
      {DateTime{1e300, DateTimeStatus::kValid, 0}, ""},
  };
  for (const auto& [time, field] : cases) EXPECT_EQ(ErrorLogDateField(time), field) << time.days;
  // The field is what the default text shows, cut to the minute.
  const DateTime time = DateTime::FromCivil(2012, 3, 5, 8, 7, 0);
  // Format keeps the seconds and does not pad the hour, so 8:07:00 here stands against 0807 in the
  // field.
  EXPECT_EQ(time.Format(), "05.03.2012 8:07:00");
}

TEST(ErrorLog, EveryLineIsOnDiskAsSoonAsItIsWritten) {
  testing::FakePlatform os;
  ErrorLog errors;
  EXPECT_TRUE(errors.Write("nowhere\n").ok());  // no file yet: nothing happens
  EXPECT_TRUE(os.files.empty());

  EXPECT_TRUE(errors.Open(os, "UA3XYZ").ok());
  EXPECT_EQ(os.files["error.ubn"], "VELMORA TEST UBN file UA3XYZ\r\n\r\n");

  // 14025500 Hz must appear as 14025: whole kilohertz, with the remainder cut off.
  RefusedQso qso{14025500, "RTTY", DateTime::FromCivil(2012, 3, 5, 8, 7, 0), "UA3XYZ", "599", "001", "DL1ABC", "579", "017"};
  EXPECT_TRUE(errors.Write(RefusedQsoLine(qso, kNoContestMode)).ok());
  // Read before closing: the fake only shows flushed bytes.
  EXPECT_EQ(os.files["error.ubn"],
            "VELMORA TEST UBN file UA3XYZ\r\n\r\n"
            "QSO: 14025  RTTY  2012-03-05 0807  UA3XYZ  599  001  DL1ABC  579  017 No contest mode \r\n");
}

TEST(ErrorLog, LineFeedsInsideHostTextsBecomeCrLfAsInATextStream) {
  testing::FakePlatform os;
  ErrorLog errors;
  EXPECT_TRUE(errors.Open(os, "UA\n3XYZ").ok());
  EXPECT_EQ(os.files["error.ubn"], "VELMORA TEST UBN file UA\r\n3XYZ\r\n\r\n");
}

}  // namespace
}  // namespace velmora
