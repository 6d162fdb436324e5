// The clock seam: ticks, the calendar conversion, the fake clock and its
// installation, the real clock against the system's, and the hurried clock
// of the programs' test builds.
#include "clock/clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "clock/calendar.h"
#include "clock/fake_clock.h"
#include "clock/hurried_clock.h"
#include "clock/ticks.h"

namespace kvt::clock {
namespace {

TEST(Ticks, OneLengthBothWays) {
  struct Case {
    int64_t ticks, us;
  } cases[] = {
      {0, 0},
      {1, 54926},              // 54925.4 us, rounded up
      {18, 988658},            // 18 ticks are just under a second
      {82, 4503883},           // the ask-again wait of a download
      {1193182, 65536000000},  // exact: 65536 s
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksToUs(c.ticks), c.us) << c.ticks;
    EXPECT_EQ(UsToTicks(c.us), c.ticks) << c.ticks;
    if (c.us > 0) {
      EXPECT_EQ(UsToTicks(c.us - 1), c.ticks - 1) << c.ticks;
    }
  }
  EXPECT_EQ(UsToTicks(1000000), 18);
}

TEST(Calendar, LocalSecondsAndDatesBothWays) {
  struct Case {
    int64_t seconds;
    DateTime t;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {315532800, {1980, 1, 1, 0, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},  // 2000 is a leap year
      {4107542400, {2100, 3, 1, 0, 0, 0}},  // 2100 is not
      {1700000000, {2023, 11, 14, 22, 13, 20}},
      {-1, {1969, 12, 31, 23, 59, 59}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromLocalSeconds(c.seconds), c.t) << c.seconds;
    EXPECT_EQ(ToLocalSeconds(c.t), c.seconds) << c.seconds;
  }
  EXPECT_EQ(ToLocalSeconds({2100, 2, 28, 0, 0, 0}) + 86400, 4107542400);
}

TEST(FakeClock, SleepsAdvanceItAndTicksAndCalendarFollow) {
  ScopedFakeClock fake;
  EXPECT_EQ(&Current(), &fake);
  fake.SetLocal({2011, 11, 11, 11, 11, 0});
  const int64_t startUs = NowUs(), startTicks = TicksNow();
  WaitTicks(82);
  SleepMs(0);
  SleepUs(-5);
  EXPECT_EQ(TicksNow() - startTicks, 82);
  EXPECT_EQ(NowUs() - startUs, TicksToUs(82));
  EXPECT_EQ(fake.SleptUs(), TicksToUs(82));
  fake.AdvanceUs(60 * 1000000);
  EXPECT_EQ(fake.SleptUs(), TicksToUs(82));  // an advance is not a sleep
  EXPECT_EQ(LocalNow(), (DateTime{2011, 11, 11, 11, 12, 4}));
}

TEST(FakeClock, OnlyWhileInstalled) {
  {
    ScopedFakeClock fake;
    SleepMs(3600 * 1000);  // an hour, at once
    EXPECT_EQ(NowMs(), 3600 * 1000);
  }
  EXPECT_EQ(&Current(), &Real());
  FakeClock plain;
  Use(&plain);
  EXPECT_EQ(&Current(), &plain);
  Use(nullptr);
  EXPECT_EQ(&Current(), &Real());
}

TEST(RealClock, FollowsTheSystem) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_NEAR(static_cast<double>(Real().LocalSeconds()), static_cast<double>(now + local.tm_gmtoff), 2.0);
  const int64_t before = Real().NowUs();
  Real().SleepUs(10000);
  EXPECT_GE(Real().NowUs() - before, 10000);
}

// A wait of a tick passes at once and its deadline is reached; a shorter
// sleep takes its real time; the calendar clock does not jump with the waits.
TEST(HurriedClock, LongWaitsPassAtOnceShortSleepsAreReal) {
  HurriedClock hurried(TicksToUs(1));
  const int64_t realBefore = Real().NowUs();
  const int64_t before = hurried.NowUs();
  hurried.SleepUs(TicksToUs(82));
  EXPECT_GE(hurried.NowUs() - before, TicksToUs(82));
  EXPECT_LT(Real().NowUs() - realBefore, TicksToUs(82) / 2) << "the wait took its real time";
  const int64_t shortBefore = Real().NowUs();
  hurried.SleepUs(10000);
  EXPECT_GE(Real().NowUs() - shortBefore, 10000);
  EXPECT_NEAR(static_cast<double>(hurried.LocalSeconds()), static_cast<double>(Real().LocalSeconds()), 1.0);
}

}  // namespace
}  // namespace kvt::clock
