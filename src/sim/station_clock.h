// The host's local time in the exchange's terms.
#pragma once

#include <cstdint>

namespace kvt::sim {

// Local time now on the clock in use, in seconds since 1980-01-01 00:00.
int64_t HostLocalSeconds();

// Seconds since 1980-01-01 as a day number and time units of unitSeconds.
void SecondsToDayUnits(int64_t seconds, uint8_t unitSeconds, uint16_t& day, uint16_t& units);
int64_t DayUnitsToSeconds(uint16_t day, uint16_t units, uint8_t unitSeconds);

}  // namespace kvt::sim
