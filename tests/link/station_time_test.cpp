/*
 * Checks the conversion between a day number counted from 1 January 1980, plus a count of
 * fixed-length time units, and a calendar date with time. A table drives the forward conversion,
 * and further tests run both directions against each other, including a sweep over the day range.
 * UnitsToDateTime also writes its day and units arguments, so the tests pass copies and check
 * those too. The PC clock and the rule for usable unit lengths are tested separately.
 */
#include "link/station_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kvt::link {
namespace {

struct DateCase {
  // The inputs may hold more units than a day has; the normalised pair is what the conversion must
  // leave in its arguments. With 6 s units a day has 14400, so day 10 with 43205 units becomes day
  // 13 with 5 units, 14 January 00:00:30.
  uint16_t day;
  uint16_t units;
  uint8_t unitSeconds;
  int year, month, dayOfMonth, hours, minutes, seconds;
  uint16_t normalisedDay;
  uint16_t normalisedUnits;
};

TEST(StationTime, UnitsToDateTimeCases) {
  const DateCase cases[] = {
      {0, 0, 6, 1980, 1, 1, 0, 0, 0, 0, 0},
      {59, 0, 6, 1980, 2, 29, 0, 0, 0, 59, 0},
      {60, 0, 6, 1980, 3, 1, 0, 0, 0, 60, 0},
      {365, 0, 6, 1980, 12, 31, 0, 0, 0, 365, 0},
      {366, 0, 6, 1981, 1, 1, 0, 0, 0, 366, 0},
      {366 + 58, 0, 6, 1981, 2, 28, 0, 0, 0, 424, 0},
      {366 + 59, 0, 6, 1981, 3, 1, 0, 0, 0, 425, 0},
      {7305, 0, 6, 2000, 1, 1, 0, 0, 0, 7305, 0},
      {0, 14399, 6, 1980, 1, 1, 23, 59, 54, 0, 14399},
      {0, 14400, 6, 1980, 1, 2, 0, 0, 0, 1, 0},
      {10, 14400 * 3 + 5, 6, 1980, 1, 14, 0, 0, 30, 13, 5},
      {7365, 7549, 6, 2000, 3, 1, 12, 34, 54, 7365, 7549},
      {0, 123, 6, 1980, 1, 1, 0, 12, 18, 0, 123},
      // Other unit lengths: 2 s (30 a minute), 60 s (1 a minute); 7 does not
      // divide 60 and counts as 6.
      {0, 43199, 2, 1980, 1, 1, 23, 59, 58, 0, 43199},
      {0, 1439, 60, 1980, 1, 1, 23, 59, 0, 0, 1439},
      {0, 1440, 60, 1980, 1, 2, 0, 0, 0, 1, 0},
      {0, 14399, 7, 1980, 1, 1, 23, 59, 54, 0, 14399},
  };
  for (const auto& c : cases) {
    uint16_t day = c.day, units = c.units;
    CalendarTime t;
    UnitsToDateTime(day, units, c.unitSeconds, t);
    // The cast prints the length as a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << "day " << c.day << " units " << c.units << " S " << int(c.unitSeconds));
    // CalendarTime counts years from 1980 and months and days from 0, while the table holds
    // ordinary dates.
    EXPECT_EQ(1980 + t.Years, c.year);
    EXPECT_EQ(t.Month + 1, c.month);
    EXPECT_EQ(t.Day + 1, c.dayOfMonth);
    EXPECT_EQ(t.Hours, c.hours);
    EXPECT_EQ(t.Minutes, c.minutes);
    EXPECT_EQ(t.Seconds, c.seconds);
    EXPECT_EQ(day, c.normalisedDay);
    EXPECT_EQ(units, c.normalisedUnits);
  }
}

TEST(StationTime, DateTimeToUnitsCutsSecondsToWholeUnits) {
  CalendarTime t;
  t.Years = 20;
  t.Month = 2;
  t.Day = 0;
  t.Hours = 12;
  t.Minutes = 34;
  t.Seconds = 56;
  uint16_t day = 0, units = 0;
  // 12:34:56 is 45296 s; divided by 6 that gives 7549 whole units, and the 2 s left over are
  // dropped.
  DateTimeToUnits(t, 6, day, units);
  EXPECT_EQ(day, 7365);
  EXPECT_EQ(units, 7549);

  CalendarTime back;
  UnitsToDateTime(day, units, 6, back);
  EXPECT_EQ(back.Hours, 12);
  EXPECT_EQ(back.Minutes, 34);
  EXPECT_EQ(back.Seconds, 54);

  t.Seconds = 59;  // 12:34:59 becomes 12:34:54
  DateTimeToUnits(t, 6, day, units);
  UnitsToDateTime(day, units, 6, back);
  EXPECT_EQ(back.Seconds, 54);
}

// Every day from 1980 to 2099 converts to its calendar date and back.
TEST(StationTime, RoundTripOverTheWholeRange) {
  const uint16_t last = 43829;  // 2099-12-31
  for (uint16_t d = 0; d <= last; ++d) {
    uint16_t day = d, units = 0;
    CalendarTime t;
    UnitsToDateTime(day, units, 6, t);
    // Starts at 1, so a conversion that leaves the units unwritten fails the check for 0.
    uint16_t back = 0, backUnits = 1;
    DateTimeToUnits(t, 6, back, backUnits);
    ASSERT_EQ(back, d);
    ASSERT_EQ(backUnits, 0);
  }
  uint16_t day = last, units = 0;
  CalendarTime t;
  UnitsToDateTime(day, units, 6, t);
  EXPECT_EQ(1980 + t.Years, 2099);
  EXPECT_EQ(t.Month, 11);
  EXPECT_EQ(t.Day, 30);
}

TEST(StationTime, PcClockIsTheLocalTime) {
  // The two readings bracket the clock call, so a month, day or hour that changes in between
  // matches one of them.
  std::time_t before = std::time(nullptr);
  CalendarTime t = ReadPcClock();
  std::time_t after = std::time(nullptr);
  std::tm lo{}, hi{};
  localtime_r(&before, &lo);
  localtime_r(&after, &hi);
  EXPECT_GE(t.Years, lo.tm_year + 1900 - 1980);
  EXPECT_LE(t.Years, hi.tm_year + 1900 - 1980);
  EXPECT_TRUE(t.Month == lo.tm_mon || t.Month == hi.tm_mon);
  EXPECT_TRUE(t.Day == lo.tm_mday - 1 || t.Day == hi.tm_mday - 1);
  EXPECT_TRUE(t.Hours == lo.tm_hour || t.Hours == hi.tm_hour);
  EXPECT_LE(t.Seconds, 59);
}

// The one rule for the seconds of a unit, which the exchange and the PC share.
TEST(StationTime, UsableUnitSeconds) {
  const struct {
    uint8_t sent, used;
  } cases[] = {{0, 6}, {1, 6}, {2, 2}, {6, 6}, {7, 6}, {10, 10}, {30, 30}, {60, 60}, {61, 6}, {255, 6}};
  for (const auto& c : cases) EXPECT_EQ(UsableUnitSeconds(c.sent), c.used) << int(c.sent);
  uint16_t day = 0, units = 10;
  CalendarTime t;
  // Ten units of 6 s make exactly 1:00; units of 7 s would give 1:10.
  UnitsToDateTime(day, units, 7, t);  // 7 does not divide 60: counted as 6
  EXPECT_EQ(t.Minutes, 1);
  EXPECT_EQ(t.Seconds, 0);
}

}  // namespace
}  // namespace kvt::link
