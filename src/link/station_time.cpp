/*
 * Converts between the exchange's day and unit counts and calendar fields, and reads the PC clock
 * into the same fields. Both directions pass the unit length through UsableUnitSeconds, so they
 * agree on it. Months and days count from 0 throughout.
 */
#include "link/station_time.h"

#include "clock/calendar.h"

namespace kvt::link {

namespace {

constexpr uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

uint8_t UsableUnitSeconds(uint8_t s) { return (s >= 2 && 60 % s == 0) ? s : 6; }

void UnitsToDateTime(uint16_t& day, uint16_t& units, uint8_t unitSeconds, CalendarTime& out) {
  const unsigned s = UsableUnitSeconds(unitSeconds);
  const unsigned perMinute = 60 / s;
  const uint16_t perDay = static_cast<uint16_t>(1440 * perMinute);
  // With 6-second units a day has 14400, so day 0 with 14410 units becomes day 1, 00:01:00.
  day = static_cast<uint16_t>(day + units / perDay);
  units = static_cast<uint16_t>(units % perDay);

  out.Seconds = static_cast<uint8_t>(s * (units % perMinute));
  out.Minutes = static_cast<uint8_t>((units / perMinute) % 60);
  out.Hours = static_cast<uint8_t>(units / (perMinute * 60));

  // Cycles of 1461 days start with their leap year; day 366 gives years = 1 and r = 0, 1 January
  // 1981.
  unsigned r = day % 1461;
  unsigned years = 4 * (day - r) / 1461;
  bool leap = true;
  if (r >= 366) {
    r -= 366;
    years += 1 + r / 365;
    r %= 365;
    leap = false;
  }
  unsigned month = 0;
  while (month < 11) {
    unsigned len = kMonthDays[month] + ((month == 1 && leap) ? 1 : 0);
    if (r < len) break;
    r -= len;
    ++month;
  }
  out.Month = static_cast<uint8_t>(month);
  out.Day = static_cast<uint8_t>(r);
  out.Years = static_cast<uint8_t>(years);
}

void DateTimeToUnits(const CalendarTime& in, uint8_t unitSeconds, uint16_t& day, uint16_t& units) {
  const unsigned s = UsableUnitSeconds(unitSeconds);
  units = static_cast<uint16_t>(in.Hours * (3600 / s) + (in.Minutes * 60) / s + in.Seconds / s);
  unsigned y = in.Years;
  // The term (y + 3) / 4 counts the leap days of earlier years: 1 for y = 1 to 4, 2 for y = 5.
  unsigned d = 365 * y + (y + 3) / 4;
  for (unsigned m = 0; m < in.Month && m < 12; ++m) d += kMonthDays[m];
  // The current year's leap day counts only from March on.
  if (y % 4 == 0 && in.Month >= 2) d += 1;
  d += in.Day;
  day = static_cast<uint16_t>(d);
}

CalendarTime ReadPcClock() {
  const clock::DateTime now = clock::LocalNow();
  CalendarTime t;
  t.Years = static_cast<uint8_t>((now.Year - 1980) & 0xFF);
  t.Month = static_cast<uint8_t>(now.Month - 1);
  t.Day = static_cast<uint8_t>(now.Day - 1);
  t.Hours = static_cast<uint8_t>(now.Hour);
  t.Minutes = static_cast<uint8_t>(now.Minute);
  t.Seconds = static_cast<uint8_t>(now.Second);
  return t;
}

}  // namespace kvt::link
