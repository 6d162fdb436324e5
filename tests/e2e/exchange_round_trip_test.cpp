// Exchange round trip with the real programs: a random exchange (stnsim
// --tables-seed) read by "stnprog /n:1 /o:A.DAT", the file copied by
// "stnprog /i:A.DAT /o:B.DAT", and programmed by "stnprog /n:1 /i:A.DAT"
// into a second exchange of the same kind whose records start as markers
// (--markers). The second exchange keeps the first one's records but for
// the losses named in support/exchange_states.h. A few exchanges only (the
// in-process test in tests/stnprog tries many); KVT_SEED=n and KVT_ROUNDS=n
// choose them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "e2e_rig.h"
#include "support/exchange_states.h"
#include "table_exchanges.h"

namespace kvt::e2e {
namespace {

using testing::ExchangeKind;
using testing::Records;

RunResult Prog(const std::string& cwd, const std::string& com1, const Strings& args) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  return testing::Run(Bin("stnprog"), args, o);
}

// The tables of a stnsim state file, by read request code.
Records StateRecords(const std::string& stateFile) {
  Records out;
  for (const std::string& line : CrLfLines(Slurp(stateFile))) {
    Bytes b;
    if (line.rfind("table ", 0) == 0 && ParseHex(line.substr(9), b))
      out[static_cast<uint8_t>(std::stoi(line.substr(6, 2), nullptr, 16))] = b;
  }
  return out;
}

std::string Differences(const Records& got, const Records& want) {
  std::string out;
  for (const auto& [code, record] : want) {
    const auto it = got.find(code);
    if (it == got.end() || testing::WithoutTrailingZeros(it->second) != record)
      out += "record " + Hex(code, 1)[0] + " differs\n";
  }
  return out;
}

void RoundTrip(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + " (" + kind.Text() + ")");
  TempDir dir;
  for (const char* sub : {"one", "two", "work"}) mkdir((dir / sub).c_str(), 0755);
  const std::string work = dir / "work";
  const Strings options = Concat({{"--speed", "19200"}, kind.StnsimOptions()});

  Exchange first(dir / "one", options);
  ASSERT_TRUE(first.Started());
  RunResult r = Prog(work, first.Slave(), {"/n:1", "/s:19200", "/o:A.DAT"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_EQ(first.Stop(), 0);
  const std::string a = Slurp(work + "/A.DAT");
  ASSERT_GE(StateRecords(first.State()).size(), 14u);  // timers, forwarding, numbers, direction tables at least
  for (const std::string& line : testing::Told(StateRecords(first.State()), kind))
    EXPECT_NE(r.err.find(line), std::string::npos) << "not told: " << line << "\n" << r.err;

  r = Prog(work, dir / "none", {"/i:A.DAT", "/o:B.DAT"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(testing::FirstDifference(testing::WithoutStepLengths(Slurp(work + "/B.DAT")),
                                     testing::WithoutStepLengths(testing::CurrentForm(a))),
            "");

  Exchange second(dir / "two", Concat({options, {"--markers"}}));
  ASSERT_TRUE(second.Started());
  r = Prog(work, second.Slave(), {"/n:1", "/s:19200", "/i:A.DAT"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_EQ(second.Stop(), 0);
  EXPECT_EQ(Differences(StateRecords(second.State()), testing::Survivors(StateRecords(first.State()), kind)), "")
      << r.err;
}

TEST(ExchangeRoundTrip, RandomExchangesThroughThePrograms) {
  const testing::SeedRun run = testing::Seeds(2, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("exchange round trip through stnsim: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  for (unsigned long i = 0; i < run.Count && !HasFailure(); ++i) RoundTrip(run.First + i);
}

}  // namespace
}  // namespace kvt::e2e
