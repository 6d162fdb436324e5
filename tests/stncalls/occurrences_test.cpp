// The bounded counts PostgreSQL numbers a file's straight calls with, over
// a small window against a full count: every number told is the call's
// true number among its equals (the store stops at the first call it cannot
// tell), calls in time order are always told; and the window's sort gives
// back every line it took. The seed is printed; KVT_OCCURRENCES_SEED=N
// runs it again.
#include "stncalls/occurrences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include "stncalls/sorted_lines.h"

namespace kvt::stncalls {
namespace {

unsigned Seed() {
  const char* given = std::getenv("KVT_OCCURRENCES_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::printf("KVT_OCCURRENCES_SEED=%u\n", seed);
  return seed;
}

std::string Key(const Call& c) {
  return c.Started + "|" + std::to_string(c.Duration) + "|" + std::to_string(c.Extension) + "|" + c.Number;
}

// Calls with few distinct values, the clock going back now and then unless
// inOrder; a call again now and then.
std::vector<Call> Stream(std::mt19937& dice, int n, bool inOrder) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); };
  std::vector<Call> calls;
  int clock = 1000;
  for (int i = 0; i < n; ++i) {
    if (!calls.empty() && pick(0, 5) == 0) {
      const int back = inOrder ? 0 : pick(0, std::min(20, static_cast<int>(calls.size()) - 1));
      calls.push_back(calls[calls.size() - 1 - static_cast<std::size_t>(back)]);
      continue;
    }
    clock += inOrder ? pick(1, 3) : pick(-4, 3);
    calls.push_back(
        {"2024-01-01 " + std::to_string(clock), pick(0, 1), pick(20, 21), "", "", 1, pick(0, 1) ? "12" : ""});
  }
  return calls;
}

TEST(Occurrences, EveryNumberToldIsTheCallsOwnAndCallsInOrderAreAlwaysTold) {
  std::mt19937 dice(Seed());
  int told = 0, stopped = 0;
  for (int round = 0; round < 300; ++round) {
    const bool inOrder = round % 3 == 0;
    const std::size_t kept = 1 + round % 7;
    SCOPED_TRACE("round " + std::to_string(round) + ", window " + std::to_string(kept));
    Occurrences occurrences(kept);
    std::map<std::string, int> seen;
    for (const Call& c : Stream(dice, 60, inOrder)) {
      const int n = occurrences.Next(c);
      if (n == 0) {
        EXPECT_FALSE(inOrder) << c.Started;
        ++stopped;
        break;
      }
      ASSERT_EQ(n, ++seen[Key(c)]) << c.Started;
      ++told;
    }
  }
  EXPECT_GT(stopped, 0);
  EXPECT_GT(told, 0);
}

TEST(SortedLines, GivesBackEveryLineInOrderWithinItsWindow) {
  std::mt19937 dice(Seed());
  for (int round = 0; round < 200; ++round) {
    const std::size_t kept = 1 + round % 6;
    SortedLines sorted(kept);
    std::vector<std::string> in;
    std::string out;
    for (int i = 0; i < 50; ++i) {
      // Each line at most `kept` places from its place in order.
      const int place = i + std::uniform_int_distribution<int>(0, static_cast<int>(kept) - 1)(dice);
      in.push_back(std::to_string(1000 + place) + "\n");
      sorted.Put(in.back(), out);
    }
    sorted.Drain(out);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1)
      lines.push_back(out.substr(at, out.find('\n', at) + 1 - at));
    std::sort(in.begin(), in.end());
    EXPECT_EQ(lines, in) << "round " << round << ", window " << kept;
  }
}

}  // namespace
}  // namespace kvt::stncalls
