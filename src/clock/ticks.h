// The PC clock's tick: 65536 periods of the 1.193182 MHz timer (about
// 54.9 ms, 18.2 a second), the unit in which the programs count their waits
// and the line's time-outs. Ticks run on the clock in use.
#pragma once

#include <cstdint>

namespace kvt::clock {

inline constexpr int64_t kTimerPeriodsPerTick = 65536;
inline constexpr int64_t kTimerHz = 1193182;

// Whole microseconds in the given number of ticks (rounded up), and whole
// ticks in the given microseconds (rounded down).
int64_t TicksToUs(int64_t ticks);
int64_t UsToTicks(int64_t us);

// Ticks since an arbitrary start, on the clock in use.
int64_t TicksNow();

// Sleeps for the given number of ticks (<= 0: not at all).
void WaitTicks(int64_t ticks);

}  // namespace kvt::clock
