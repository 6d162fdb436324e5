#include "stnserv/ticks.h"

#include <time.h>

#include <cerrno>

namespace kvt::stnserv {

namespace {

// One tick is 65536 periods of the 1.193182 MHz timer.
constexpr int64_t kTickNumerator = 65536;
constexpr int64_t kTimerHz = 1193182;

int64_t NowNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int64_t TicksNow() {
  // ns * 1193182 / (65536 * 1e9), in 128 bits to stay in range.
  __int128 ns = NowNanoseconds();
  return static_cast<int64_t>(ns * kTimerHz / (kTickNumerator * int64_t{1000000000}));
}

void WaitTicks(int ticks) {
  if (ticks <= 0) return;
  int64_t ns = static_cast<int64_t>(ticks) * kTickNumerator * 1000000000 / kTimerHz;
  int64_t end = NowNanoseconds() + ns;
  timespec until{static_cast<time_t>(end / 1000000000), static_cast<long>(end % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace kvt::stnserv
