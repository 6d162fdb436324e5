// FakeClock: a clock for tests. Time stands still until it is advanced, and
// a sleep advances it by the time slept, so a wait of seconds runs in no real
// time and its length can be read off exactly. The calendar clock moves with
// it. ScopedFakeClock installs one for its lifetime.
#pragma once

#include <atomic>
#include <cstdint>

#include "clock/calendar.h"
#include "clock/clock.h"

namespace kvt::clock {

class FakeClock : public Clock {
 public:
  // Starts at monotonic time 0 and local time 2000-01-01 00:00:00.
  FakeClock();

  int64_t NowUs() override { return nowUs_.load(); }
  void SleepUs(int64_t us) override;
  int64_t LocalSeconds() override;

  void AdvanceUs(int64_t us);
  void SetLocal(const DateTime& local);
  // Time slept in all since the clock was made.
  int64_t SleptUs() const { return sleptUs_.load(); }

 private:
  std::atomic<int64_t> nowUs_{0};
  std::atomic<int64_t> sleptUs_{0};
  std::atomic<int64_t> localBase_{0};  // local seconds at monotonic time 0
};

class ScopedFakeClock : public FakeClock {
 public:
  ScopedFakeClock() { Use(this); }
  ~ScopedFakeClock() override { Use(nullptr); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};

}  // namespace kvt::clock
