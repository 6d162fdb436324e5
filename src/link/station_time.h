// The exchange's representation of time: a date is a day number counted from
// 1980-01-01, a time of day or a duration a count of units of UnitSeconds
// seconds. Every year divisible by 4 is a leap year (exact 1980-2099).
#pragma once

#include <cstdint>

namespace kvt::link {

// Six calendar bytes as the exchange's tools count them.
struct CalendarTime {
  uint8_t Seconds = 0;
  uint8_t Minutes = 0;
  uint8_t Hours = 0;
  uint8_t Day = 0;    // day of month - 1
  uint8_t Month = 0;  // 0 = January
  uint8_t Years = 0;  // years since 1980
};

// The seconds of a time unit that the conversions use: unitSeconds when it
// divides 60 and is at least 2, else 6 (0 and other values).
uint8_t UsableUnitSeconds(uint8_t unitSeconds);

// Normalises the pair (whole days of units move into the day number) and
// converts it. unitSeconds must divide 60 and be at least 2; other values are
// treated as 6.
void UnitsToDateTime(uint16_t& day, uint16_t& units, uint8_t unitSeconds, CalendarTime& out);

// Calendar to day number and units; seconds are cut down to whole units.
void DateTimeToUnits(const CalendarTime& in, uint8_t unitSeconds, uint16_t& day, uint16_t& units);

// The PC's current local date and time on the clock in use.
CalendarTime ReadPcClock();

}  // namespace kvt::link
