#include "clock/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace kvt::clock {

namespace {

class RealClock final : public Clock {
 public:
  int64_t NowUs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  }

  void SleepUs(int64_t us) override {
    if (us <= 0) return;
    timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
    // nanosleep writes the time left back into ts, so a sleep cut short by a signal goes on with
    // the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }

  int64_t LocalSeconds() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
  }
};

// The one clock of the process that every layer reads, a seam a test swaps
// (Use) under code that never takes a clock as an argument.
RealClock gReal;
std::atomic<Clock*> gCurrent{&gReal};

}  // namespace

Clock& Real() { return gReal; }

Clock& Current() { return *gCurrent.load(std::memory_order_acquire); }

void Use(Clock* clock) { gCurrent.store(clock ? clock : &gReal, std::memory_order_release); }

}  // namespace kvt::clock
