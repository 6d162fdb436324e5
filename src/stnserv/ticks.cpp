#include "stnserv/ticks.h"

#include "link/monotonic.h"

namespace kvt::stnserv {

namespace {

// One tick is 65536 periods of the 1.193182 MHz timer.
constexpr int64_t kTickNumerator = 65536;
constexpr int64_t kTimerHz = 1193182;

}  // namespace

int64_t TicksNow() {
  // us * 1193182 / (65536 * 1e6), in 128 bits to stay in range.
  const __int128 us = link::NowUs();
  return static_cast<int64_t>(us * kTimerHz / (kTickNumerator * int64_t{1000000}));
}

void WaitTicks(int ticks) {
  if (ticks > 0) link::SleepUs(static_cast<int64_t>(ticks) * kTickNumerator * 1000000 / kTimerHz);
}

}  // namespace kvt::stnserv
