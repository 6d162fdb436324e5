// HurriedClock: the real clock, except that a sleep of at least a given
// length returns at once and moves its monotonic time on by the time asked,
// so a program waiting out a pause, or asking again until a deadline, gets
// there without the real time; shorter sleeps and the calendar clock are
// real. For test builds of programs run as processes, where the line's own
// timing stays real (the termios port keeps to clock::Real()).
#pragma once

#include <atomic>
#include <cstdint>

#include "clock/clock.h"

namespace kvt::clock {

class HurriedClock : public Clock {
 public:
  explicit HurriedClock(int64_t leastUs) : leastUs_(leastUs) {}

  int64_t NowUs() override { return Real().NowUs() + skippedUs_.load(); }
  void SleepUs(int64_t us) override;
  int64_t LocalSeconds() override { return Real().LocalSeconds(); }

 private:
  const int64_t leastUs_;
  std::atomic<int64_t> skippedUs_{0};
};

}  // namespace kvt::clock
