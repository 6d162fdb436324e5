// The clocks every layer reads: monotonic time and sleeping, and the PC's
// calendar clock (local date and time). They sit behind one seam so that tests
// can put a fake clock in place (clock/fake_clock.h) and run long waits
// without real time. The real clock is in use unless a test installs another.
#pragma once

#include <cstdint>

namespace kvt::clock {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds on a monotonic clock since an arbitrary start.
  virtual int64_t NowUs() = 0;
  // Sleeps for the given time; <= 0 returns at once.
  virtual void SleepUs(int64_t us) = 0;
  // The local date and time as seconds since 1970-01-01 00:00 local time
  // (that is, UTC seconds plus the zone's offset).
  virtual int64_t LocalSeconds() = 0;
};

// The system's clocks (CLOCK_MONOTONIC, nanosleep resumed after signals,
// time() with the local zone).
Clock& Real();

// The clock in use; Use(nullptr) puts the real one back. Install a clock
// before threads that read it start.
Clock& Current();
void Use(Clock* clock);

// Shorthands on the clock in use.
inline int64_t NowUs() { return Current().NowUs(); }
inline int64_t NowMs() { return NowUs() / 1000; }
inline void SleepUs(int64_t us) { Current().SleepUs(us); }
inline void SleepMs(int64_t ms) { SleepUs(ms * 1000); }
inline int64_t LocalSeconds() { return Current().LocalSeconds(); }

}  // namespace kvt::clock
