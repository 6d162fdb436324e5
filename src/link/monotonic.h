// Monotonic time and sleeping for the line's time-outs and byte timing.
#pragma once

#include <cstdint>

namespace kvt::link {

int64_t NowUs();
inline int64_t NowMs() { return NowUs() / 1000; }

// Sleeps (nanosleep, resumed after signals) for the given time; <= 0 returns at once.
void SleepUs(int64_t us);
inline void SleepMs(int64_t ms) { SleepUs(ms * 1000); }

// Time one byte takes on the line at the given speed: 10 bits (start, 8
// data, stop), in microseconds; 0 for speed 0.
int64_t ByteTimeUs(uint32_t bitsPerSecond);

}  // namespace kvt::link
