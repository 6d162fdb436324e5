// The PC's calendar clock: the local date and time, broken down.
#pragma once

#include <cstdint>

namespace kvt::clock {

struct DateTime {
  int Year = 1980;
  int Month = 1;  // 1-12
  int Day = 1;    // 1-31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;  // 0-59

  bool operator==(const DateTime&) const = default;
};

// Local seconds (see Clock::LocalSeconds) and their date and time, both ways
// (proleptic Gregorian calendar).
DateTime FromLocalSeconds(int64_t seconds);
int64_t ToLocalSeconds(const DateTime& t);

// The local date and time now, on the clock in use.
DateTime LocalNow();

}  // namespace kvt::clock
