/*
 * Converts between running seconds and the exchange's pair of day and unit, both counted from the
 * start of 1980.
 */
#include "sim/station_clock.h"

#include "clock/clock.h"

namespace kvt::sim {

namespace {
constexpr int64_t kEpoch1980 = 315532800;  // 1980-01-01 in Unix seconds
}

int64_t HostLocalSeconds() { return clock::LocalSeconds() - kEpoch1980; }

void SecondsToDayUnits(int64_t seconds, uint8_t unitSeconds, uint16_t& day, uint16_t& units) {
  if (seconds < 0) seconds = 0;
  day = static_cast<uint16_t>(seconds / 86400);
  // The rest of a unit is dropped: with 6-second units, 86465 seconds give day 1, unit 10, which
  // converts back to 86460.
  units = static_cast<uint16_t>((seconds % 86400) / unitSeconds);
}

int64_t DayUnitsToSeconds(uint16_t day, uint16_t units, uint8_t unitSeconds) {
  return static_cast<int64_t>(day) * 86400 + static_cast<int64_t>(units) * unitSeconds;
}

}  // namespace kvt::sim
