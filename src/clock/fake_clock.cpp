/*
 * Stores the calendar as an offset from monotonic time, so sleeps and advances move both clocks;
 * setting it at 5 s stores local seconds less 5.
 */
#include "clock/fake_clock.h"

namespace kvt::clock {

FakeClock::FakeClock() { SetLocal({2000, 1, 1, 0, 0, 0}); }

void FakeClock::SleepUs(int64_t us) {
  if (us <= 0) return;
  sleptUs_ += us;
  nowUs_ += us;
}

void FakeClock::AdvanceUs(int64_t us) {
  if (us > 0) nowUs_ += us;
}

int64_t FakeClock::LocalSeconds() { return localBase_.load() + nowUs_.load() / 1000000; }

void FakeClock::SetLocal(const DateTime& local) { localBase_ = ToLocalSeconds(local) - nowUs_.load() / 1000000; }

}  // namespace kvt::clock
