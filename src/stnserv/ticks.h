// The PC clock's tick (about 1/18.2 s), the unit in which the service
// program's waits and time limits are counted.
#pragma once

#include <cstdint>

namespace kvt::stnserv {

// Ticks on a monotonic clock since an arbitrary start.
int64_t TicksNow();

// Sleeps for the given number of ticks.
void WaitTicks(int ticks);

}  // namespace kvt::stnserv
