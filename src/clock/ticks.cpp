#include "clock/ticks.h"

#include "clock/clock.h"

namespace kvt::clock {

namespace {
constexpr int64_t kTickScale = kTimerPeriodsPerTick * 1000000;  // us * kTimerHz per tick
}

// Products in 128 bits stay in range for any 64-bit count.
int64_t TicksToUs(int64_t ticks) {
  const __int128 scaled = static_cast<__int128>(ticks) * kTickScale;
  return static_cast<int64_t>((scaled + kTimerHz - 1) / kTimerHz);
}

int64_t UsToTicks(int64_t us) { return static_cast<int64_t>(static_cast<__int128>(us) * kTimerHz / kTickScale); }

int64_t TicksNow() { return UsToTicks(NowUs()); }

void WaitTicks(int64_t ticks) {
  if (ticks > 0) SleepUs(TicksToUs(ticks));
}

}  // namespace kvt::clock
