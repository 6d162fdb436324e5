// Exchange round trip over random exchanges, in-process: the tables of a
// random exchange read as "/n:1 /o:A" reads them into the parameter file A;
// A copied as "/i:A /o:B" copies it (B is A in the current form); A
// programmed as "/n:1 /i:A" programs it into a second exchange of the same
// kind whose records start as markers. The second exchange must then hold
// the first one's records, but for the losses the tables make by design
// (named in support/exchange_states.h). KVT_SEED=n replays a run from its
// first seed, KVT_ROUNDS=n sets how many exchanges are tried.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "exchange_rig.h"
#include "support/exchange_states.h"

namespace kvt::stnprog {
namespace {

using testing::ExchangeKind;
using testing::Records;

std::string Hex(const std::vector<uint8_t>& b) {
  std::string s;
  char h[4];
  for (uint8_t c : b) std::snprintf(h, sizeof h, "%02X ", c), s += h;
  return s;
}

// "/i:A /o:B" with files only: six trunk-line rows, 32 extensions, 12.2.
std::string CopyFile(const std::string& a) {
  Tables t;
  StationEnv env;
  const ReadOutcome r = ReadText(a, t, env, [] { return true; });
  EXPECT_EQ(r.Code, 0) << "line " << r.LineNo;
  return RenderParamFile(t, env);
}

// "/n:1 /i:A": the file read (the exchange identified again after its
// header), then every table programmed; what the run told.
std::string ProgramExchange(Exchange& x, const std::string& a) {
  auto t = std::make_unique<Tables>();
  t->sl.Rows = std::min<int>(x.link.Trunks, SlTbl::kRows);
  StationEnv env = x.Env();
  const ReadOutcome r = ReadText(a, *t, env, [&] {
    const bool ok = x.link.Identify() > 0;
    env = x.Env();
    return ok;
  });
  EXPECT_EQ(r.Code, 0) << "line " << r.LineNo;
  return Program(x, *t);
}

// The records that differ, as "record 20: 00 15 .. instead of 00 16 ..".
std::string Differences(const Records& got, const Records& want) {
  std::string out;
  for (const auto& [code, record] : want) {
    const auto it = got.find(code);
    const std::string g = it == got.end() ? "none" : Hex(it->second);
    if (g != Hex(record)) out += "record " + Hex({code}) + ": " + g + "instead of " + Hex(record) + "\n";
  }
  return out;
}

// One exchange through the whole trip; false when something differed.
bool RoundTrip(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  const std::string context = "seed " + std::to_string(seed) + " (" + kind.Text() + ")";
  Exchange first(kind, false), second(kind, true);
  EXPECT_TRUE(first.identified && second.identified) << context;
  Captured toldRead;
  const std::string a = ReadExchange(first);
  const std::string saidReading = toldRead.Stop();
  EXPECT_EQ(testing::FirstDifference(testing::WithoutStepLengths(CopyFile(a)),
                                     testing::WithoutStepLengths(testing::CurrentForm(a))),
            "")
      << context;
  for (const std::string& line : testing::Told(first.Kept(true), kind))
    EXPECT_NE(saidReading.find(line), std::string::npos) << context << ": not told: " << line << "\n" << saidReading;
  const std::string said = ProgramExchange(second, a);
  EXPECT_EQ(Differences(second.Kept(false), testing::Survivors(first.Kept(true), kind)), "") << context << "\n"
                                                                                             << saidReading << said;
  return !::testing::Test::HasFailure();
}

// Seeds that found a fault, kept as they were found.
TEST(ExchangeRoundTrip, SeedsThatFoundFaults) {
  const unsigned long found[] = {
      2,  // a priority above 99 came back as its first two digits (139 as 13)
      1,  // numbers holding codes 11-15 came back cut before the code; exit digits above 10 became 8 unsaid;
          // direction bits beyond a row's six cells or the exchange's extensions, direction rows after an
          // empty one, timer values in the unused slots: lost unsaid
      3,  // trunk-line flag bits 5-7, a line type byte above 2, extension mask bits of no setting: lost unsaid
      5,  // version 10: trunk-line flag bits 3-7 and the settings that came with 11 lost unsaid
  };
  for (unsigned long seed : found) EXPECT_TRUE(RoundTrip(seed)) << "seed " << seed;
}

TEST(ExchangeRoundTrip, RandomExchangesComeBackWhole) {
  const testing::SeedRun run = testing::Seeds(1000, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("exchange round trip: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  for (unsigned long i = 0; i < run.Count; ++i)
    if (!RoundTrip(run.First + i)) {
      std::printf("failing seed: KVT_SEED=%lu KVT_ROUNDS=1\n", run.First + i);
      break;
    }
}

}  // namespace
}  // namespace kvt::stnprog
