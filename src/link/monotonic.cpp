/*
 * Reads the monotonic clock and sleeps in microseconds, an interrupted sleep going on with the
 * remainder nanosleep left in ts.
 */
#include "link/monotonic.h"

#include <cerrno>
#include <ctime>

namespace kvt::link {

int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepUs(int64_t us) {
  if (us <= 0) return;
  timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int64_t ByteTimeUs(uint32_t bitsPerSecond) {
  // Rounded up, so the result is never short: 19200 bit/s gives 521, not 520.
  return bitsPerSecond == 0 ? 0 : (10 * 1000000LL + bitsPerSecond - 1) / bitsPerSecond;
}

}  // namespace kvt::link
