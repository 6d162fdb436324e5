/*
 * Converts local seconds to calendar fields and back by splitting them into whole days and a rest
 * within the day, with dates counted in 400-year eras of 146097 days.
 */
#include "clock/calendar.h"

#include "clock/clock.h"

namespace kvt::clock {

namespace {

constexpr int64_t kDaySeconds = 86400;

// Days since 1970-01-01 of a date, and back (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years run from March, so a leap day falls last: 29 February gives doy 365.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections keep an era's last day in year 399: doe 146096 gives 145999 / 365 = 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

DateTime FromLocalSeconds(int64_t seconds) {
  int64_t days = seconds / kDaySeconds, rest = seconds % kDaySeconds;
  // Division truncates toward zero: -1 gives day 0, rest -1, and the borrow makes that day -1,
  // rest 86399, or 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kDaySeconds;
    --days;
  }
  DateTime t;
  CivilFromDays(days, t.Year, t.Month, t.Day);
  t.Hour = static_cast<int>(rest / 3600);
  t.Minute = static_cast<int>(rest / 60 % 60);
  t.Second = static_cast<int>(rest % 60);
  return t;
}

int64_t ToLocalSeconds(const DateTime& t) {
  return DaysFromCivil(t.Year, t.Month, t.Day) * kDaySeconds + t.Hour * 3600 + t.Minute * 60 + t.Second;
}

DateTime LocalNow() {
  DateTime t = FromLocalSeconds(LocalSeconds());
  if (t.Second > 59) t.Second = 59;
  return t;
}

}  // namespace kvt::clock
