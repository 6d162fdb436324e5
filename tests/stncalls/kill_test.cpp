// Imports killed (SIGKILL) at random moments, round after round while the
// file grows (by hand, or by stnserv's downloads), into SQLite and into PostgreSQL: after every kill the store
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
  // Rounds go on past kRounds while no import was killed (a seed whose
  // moments all came after the imports' ends).
  for (int round = 0; round < kRounds || (killed == 0 && round < 3 * kRounds); ++round) {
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

// Imports killed at random moments while stnserv downloads, round after
// round, into an import text whose last line was once cut: the calls of
// every download are there once, and the cut line's call is not.
void KilledImportsBesideDownloads(const TempDir& dir, const Engine& engine) {
  constexpr int kDownloads = 4, kRecords = 150;
  const unsigned seed = Seed();
  SCOPED_TRACE("KVT_KILL_SEED=" + std::to_string(seed));
  std::printf("KVT_KILL_SEED=%u\n", seed);
  std::mt19937 dice(seed);
  ASSERT_EQ(Download(dir.path, 3, 10, static_cast<int>(seed % 1000)), 0);
  const std::string first = Slurp(dir / "kvt_dat.txt");
  Spit(dir / "kvt_dat.txt", first.substr(0, first.size() - 25));
  const Strings import = {"import", "--db", engine.Url, "kvt_dat.txt"};
  RunOptions o;
  o.cwd = dir.path;
  long long killed = 0;
  for (int round = 0; round < kDownloads; ++round) {
    kvt::testing::Stnsim sim;
    ASSERT_TRUE(StartExchange(sim, kRecords, static_cast<int>(seed % 1000) + round + 1));
    kvt::testing::Child download;
    ASSERT_TRUE(download.Start(Bin("stnserv"), {"/n:1", "/b:3"}, ServOn(dir.path, sim)));
    int status;
    do {
      kvt::testing::Child run;
      ASSERT_TRUE(run.Start(Bin("stncalls"), import, o));
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(dice)));
      run.Signal(SIGKILL);
      killed += run.Wait(30000) == 128 + SIGKILL;
      status = download.Wait(0);
    } while (status < 0);
    ASSERT_EQ(status, 0) << download.Err();
  }
  RunResult last = Stncalls(dir.path, import, o);
  EXPECT_EQ(last.status, 1) << last.err;  // the cut line is told
  EXPECT_NE(last.err.find("kvt_dat.txt: строка 10: "), std::string::npos) << last.err;
  const long long expected = 9 + kDownloads * kRecords;
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM calls"), expected);
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM (SELECT DISTINCT started, duration, extension, program_number,"
                          " station, trunk, number, occurrence FROM calls) AS d"),
            expected);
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
  ASSERT_TRUE(server.CreateDatabase("beside"));
  TempDir besideDir;
  KilledImportsBesideDownloads(
      besideDir, {server.Url("beside"), [&](const std::string& sql) { return server.Figure("beside", sql); }});
}

TEST(KilledImport, SqliteBesideDownloadsOntoACutLine) {
  TempDir dir;
  const std::string db = dir / "calls.sqlite";
  KilledImportsBesideDownloads(dir, {"sqlite:" + db, [&](const std::string& sql) { return Figure(db, sql); }});
}

}  // namespace
}  // namespace kvt::stncalls
