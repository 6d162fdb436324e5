/*
 * Replaces long sleeps by an offset that NowUs() adds to real time.
 */
#include "clock/hurried_clock.h"

namespace kvt::clock {

void HurriedClock::SleepUs(int64_t us) {
  if (us < leastUs_) {
    Real().SleepUs(us);
    return;
  }
  skippedUs_ += us;
}

}  // namespace kvt::clock
