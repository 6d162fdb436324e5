// No call record lost, none stored twice: downloads from stnsim at 19200
// bit/s are killed (SIGKILL) run after run, and a last run empties the
// buffer. Half of the kills come the moment the exchange takes a request
// chosen at random (the identification, the program-number list's requests,
// a fetch); the other half are aimed, through strace, at the moment a stored
// record is not yet dropped
// by the exchange: the sync of a record (for the database its row and the
// header's count together), before the request that drops it, each sync of
// a run's first ones in turn. Every record the exchange held must then be in
// the output exactly once, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "call_expect.h"
#include "e2e_rig.h"
#include "support/dbf_reader.h"

namespace kvt::e2e {
namespace {

// Enough that the runs before the last cannot empty the buffer: none of
// them lives past its twelfth request or its tenth record.
constexpr int kRecords = 300;
constexpr int kRandomKills = 10;
constexpr int kAimedKills = 10;
// A run killed at a chosen request is killed at one of its first ones.
constexpr int kMostRequestsBeforeKill = 12;

struct KindCase {
  int Kind;
  Installation At;
  const char* Flags;
  int SyncsBefore;  // syncs of a run before its first record's (the listing's header lines)
};

// Each output with another model: the database of two linked stations of a
// model 2 (markers in the buffer, and the program-number list first in each
// run), the listing of a model 1, the import text of a model 3.
const KindCase kKinds[] = {
    {1, {2, 2, 6}, "0x05", 0},
    {2, {1, 1, 6}, "0x08", 3},
    {3, {3, 1, 6}, "0x07", 0},
};

// What was stored, one text per record in the output's own form.
Strings StoredRecords(const std::string& dir, const KindCase& k) {
  Strings stored;
  if (k.Kind == 1) return testing::JoinedRecords(dir + "/baza/ats.dbf");
  for (const std::string& line : CrLfLines(Slurp(dir + "/kvt_dat.txt"))) {
    // The listing's header of each run: an empty line and two indented ones.
    if (k.Kind == 2 && (line.empty() || line[0] == ' ')) continue;
    stored.push_back(line);
  }
  return stored;
}

std::string Expected(const Bytes& call, const KindCase& k) {
  const CallFields f = DecodeCall(call, k.At);
  if (k.Kind == 2) return ListingLine(f, k.At);
  if (k.Kind == 3) return ImportLine(f, k.At);
  return testing::JoinFields(DatabaseFields(f, k.At));
}

unsigned Seed() {
  const char* given = std::getenv("KVT_KILL_SEED");
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

// The strace that kills stnserv as it enters its sync number `when`.
Strings KillAtSync(int when, const Strings& args) {
  Strings out = {"-o",          "/dev/null",
                 "-e",          "trace=fdatasync",
                 "-e",          "inject=fdatasync:signal=SIGKILL:when=" + std::to_string(when),
                 Bin("stnserv")};
  out.insert(out.end(), args.begin(), args.end());
  return out;
}

class KillDuringDownload : public ::testing::TestWithParam<int> {};

TEST_P(KillDuringDownload, EveryRecordStoredExactlyOnce) {
  if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  const KindCase& k = kKinds[GetParam()];
  const unsigned seed = Seed();
  SCOPED_TRACE("KVT_KILL_SEED=" + std::to_string(seed));
  std::mt19937 dice(seed);
  TempDir dir;
  if (k.Kind == 1) {
    std::filesystem::create_directory(dir / "baza");
    ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  }
  // One exchange a run, its buffer kept in its state file from run to run:
  // no run meets the rest of a request that a kill cut short.
  const Strings exchange = {"--speed",   "19200",
                            "--model",   std::to_string(k.At.Model),
                            "--flags",   k.Flags,
                            "--records", std::to_string(kRecords),
                            "--seed",    std::to_string(seed % 1000)};
  std::vector<Bytes> original;
  {
    Exchange first(dir.path, exchange);
    ASSERT_TRUE(first.Started());
    original = first.Original();
  }

  RunOptions o;
  o.cwd = dir.path;
  const Strings args = {"/n:1", "/s:19200", "/b:" + std::to_string(k.Kind)};
  int kills = 0, aimed = 0;
  for (int run = 0; run < kRandomKills + kAimedKills; ++run) {
    Exchange x(dir.path, exchange);
    ASSERT_TRUE(x.Started());
    o.env = {{"KVT_COM1", x.Slave()}};
    testing::Child serv;
    const bool aim = run % 2 == 1;
    // The leak check of a sanitizer build cannot run under strace: a run the
    // aimed kill missed would end with its failure instead of its own status.
    if (aim) o.env.push_back({"ASAN_OPTIONS", AsanOptionsWithoutLeakCheck()});
    if (aim) {
      ASSERT_TRUE(serv.Start("/usr/bin/strace", KillAtSync(k.SyncsBefore + run / 2 + 1, args), o));  // record run / 2
    } else {
      const std::size_t before = x.Requests().size();  // the log goes on from run to run
      const std::size_t at = before + 1 + dice() % kMostRequestsBeforeKill;
      ASSERT_TRUE(serv.Start(Bin("stnserv"), args, o));
      for (const long deadline = testing::NowMsec() + 10000; x.Requests().size() < at && testing::NowMsec() < deadline;)
        usleep(200);
      serv.Signal(SIGKILL);
    }
    const int status = serv.Wait(10000);
    ASSERT_NE(status, -1);
    if (status == 128 + SIGKILL) {
      ++kills;
      aimed += aim;
    } else {
      EXPECT_EQ(status, 0) << "run " << run << ": " << serv.Out() << serv.Err();
    }
    ASSERT_EQ(x.Stop(), 0);
  }
  Exchange x(dir.path, exchange);
  ASSERT_TRUE(x.Started());
  const RunResult last = Serv(dir.path, x.Slave(), args, 30000, HurriedServ());
  EXPECT_EQ(last.status, 0) << last.out << last.err << "requests:\n" << Slurp(x.Log()).substr(0, 4000);
  ASSERT_EQ(x.Stop(), 0);
  EXPECT_TRUE(x.Kept().empty()) << x.Kept().size() << " records left in the exchange";

  Strings expected;
  for (const Bytes& r : original)
    if (!IsMarker(r)) expected.push_back(Expected(r, k));
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRecords));
  const Strings stored = StoredRecords(dir.path, k);
  for (std::size_t i = 0; i < std::min(stored.size(), expected.size()); ++i) {
    if (stored[i] == expected[i]) continue;
    ADD_FAILURE() << "stored record " << i << " is not record " << i << " of the exchange"
                  << (i > 0 && stored[i] == expected[i - 1] ? " (the one before, stored twice)" : "") << ":\n"
                  << Utf8(stored[i]) << "\n"
                  << Utf8(expected[i]);
    break;
  }
  EXPECT_EQ(stored.size(), expected.size());
  EXPECT_GE(kills, kRandomKills + kAimedKills - 2) << "most runs were killed";
  EXPECT_GE(aimed, kAimedKills - 1);
  std::printf("%d of %d runs killed (%d aimed)\n", kills, kRandomKills + kAimedKills, aimed);
}

INSTANTIATE_TEST_SUITE_P(EachOutput, KillDuringDownload, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "b" + std::to_string(kKinds[info.param].Kind); });

// The syncs a download makes: one a stored record (for the database its row
// and the header's count together) and the output's close.
TEST(KillDuringDownload, OneSyncARecord) {
  if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  constexpr int kStored = 20;
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  Exchange x(dir.path, {"--speed", "19200", "--model", "1", "--records", std::to_string(kStored)});
  ASSERT_TRUE(x.Started());
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", x.Slave()}, {"ASAN_OPTIONS", AsanOptionsWithoutLeakCheck()}};
  const std::string trace = dir / "syncs.txt";
  const RunResult r =
      testing::Run("/usr/bin/strace",
                   {"-f", "-o", trace, "-e", "trace=fdatasync,fsync", Bin("stnserv"), "/n:1", "/s:19200", "/b:1"}, o);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  x.Stop();
  const std::string calls = Slurp(trace);
  int syncs = 0;
  for (std::size_t at = calls.find("fdatasync("); at != std::string::npos; at = calls.find("fdatasync(", at + 1))
    ++syncs;
  EXPECT_EQ(syncs, kStored + 1) << calls;
}

}  // namespace
}  // namespace kvt::e2e
