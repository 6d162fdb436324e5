// Imports killed (SIGKILL) at random moments, round after round while the
// file grows, into SQLite and into PostgreSQL: after every kill the store
// holds what it held before the import or all of it, never a part; a last
// import completes it, and then every call of the file is there once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "calls_rig.h"
#include "pg_server.h"

namespace kvt::stncalls {
namespace {

constexpr int kRounds = 8;
constexpr int kCallsPerRound = 15000;
constexpr int kLongestRunMs = 500;  // a kill comes at a random moment up to this

unsigned Seed() {
  const char* given = std::getenv("KVT_KILL_SEED");
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

struct Engine {
  std::string Url;
  std::function<long long(const std::string&)> Figure;
};

void KilledImports(const TempDir& dir, const Engine& engine) {
  const unsigned seed = Seed();
  SCOPED_TRACE("KVT_KILL_SEED=" + std::to_string(seed));
  std::printf("KVT_KILL_SEED=%u\n", seed);
  std::mt19937 dice(seed);
  const std::string file = dir / "kvt_dat.txt";
  const Strings import = {"import", "--db", engine.Url, "--exchange", "north", file};
  RunOptions o;
  o.cwd = dir.path;
  long long stored = 0, lines = 0, killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(Generate(file, 3, 1, 1, kCallsPerRound, static_cast<int>(seed % 1000) + round, 30));
    lines += kCallsPerRound;
    kvt::testing::Child run;
    ASSERT_TRUE(run.Start(Bin("stncalls"), import, o));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kLongestRunMs)(dice)));
    run.Signal(SIGKILL);
    const int status = run.Wait(30000);
    killed += status == 128 + SIGKILL;
    const long long now = engine.Figure("SELECT count(*) FROM calls");
    EXPECT_TRUE(now == stored || now == lines || (now == -1 && stored == 0))
        << "round " << round << ": " << now << " calls, before " << stored << ", in the file " << lines;
    stored = now < 0 ? 0 : now;
  }
  RunResult last = Stncalls(dir.path, import, o);
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM calls"), lines);
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM (SELECT DISTINCT started, duration, extension, program_number,"
                          " station, trunk, number, occurrence FROM calls) AS d"),
            lines);
  EXPECT_GT(killed, 0) << "no import was killed before its end";
}

TEST(KilledImport, SqliteHoldsEachCallOnce) {
  TempDir dir;
  const std::string db = dir / "calls.sqlite";
  KilledImports(dir, {"sqlite:" + db, [&](const std::string& sql) { return Figure(db, sql); }});
}

TEST(KilledImport, PostgresHoldsEachCallOnce) {
  PgServer server;
  if (!server.Start()) GTEST_SKIP() << "no PostgreSQL server (scripts/install-deps.sh installs postgresql)";
  ASSERT_TRUE(server.CreateDatabase("killed"));
  TempDir dir;
  KilledImports(dir, {server.Url("killed"), [&](const std::string& sql) { return server.Figure("killed", sql); }});
}

}  // namespace
}  // namespace kvt::stncalls
