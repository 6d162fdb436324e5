// Imports killed (SIGKILL) at random moments, round after round while the
// file grows (by hand, or by stnserv's downloads), into SQLite and into PostgreSQL: after every kill the store
// holds what it held before the import or all of it, never a part; a last
// import completes it, and then every call of the file is there once. And
// an import killed at each chosen point of the store's steps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "calls_rig.h"
#include "common/format.h"
#include "pg_server.h"
#include "stncalls/store.h"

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

// Where an import is killed: after its n-th call staged, at the n-th share
// of the final insert told that is at least `share`, or after its commit.
struct KillPoint {
  const char* Name;
  int64_t AfterCalls = 0;
  double Share = -1;
  int Time = 0;
  bool AfterCommit = false;
};

constexpr int kStraight = 40000, kStagedDay1 = 251000, kStagedDay2 = 200;

std::string Clock(int seconds) {
  return common::Format("%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

// The stored call, then a file whose first calls start after it (they go
// straight in, with equal pairs among them), then calls of the two days
// before (staged: two ranges of days in PostgreSQL), with equals of calls
// put in straight among them.
std::vector<Call> FileAfter(const Call& latest) {
  std::vector<Call> calls;
  for (int i = 0; i < kStraight; ++i)
    calls.push_back({"2024-01-03 " + Clock(12 * 3600 + 1 + i / 4), i % 97 == 0 ? 1 : i % 4, 20, "", "", 1, "12"});
  for (int i = 0; i < kStagedDay1 + kStagedDay2; ++i)
    calls.push_back({(i < kStagedDay1 ? "2024-01-01 " : "2024-01-02 ") + Clock(i / 3), i % 3, 21, "", "", 2, ""});
  for (int i = 0; i < kStraight; i += 997) calls.push_back(calls[static_cast<std::size_t>(i)]);
  calls.push_back(latest);
  return calls;
}

// The file's calls into the store by a child process, through the store's
// steps as an import takes them, killed (SIGKILL) at the point.
void ImportKilledAt(const std::string& url, const std::vector<Call>& calls, const KillPoint& at) {
  const pid_t child = fork();
  if (child == 0) {
    StoreUrl parsed;
    std::string reason;
    std::unique_ptr<Store> store = ParseStoreUrl(url, parsed, reason) ? OpenStore(parsed, reason) : nullptr;
    if (!store) _exit(2);
    int times = 0;
    store->SetTicker([&](double share) {
      if (at.Share >= 0 && share >= at.Share && ++times == at.Time) raise(SIGKILL);
    });
    if (!store->Begin("north") || !store->StartFile()) _exit(3);
    int64_t staged = 0, added = 0;
    for (const Call& c : calls) {
      if (!store->Stage(c)) _exit(4);
      if (++staged == at.AfterCalls) raise(SIGKILL);
    }
    if (!store->FinishFile("kvt_dat.txt", 18, staged, added)) _exit(5);
    if (at.AfterCalls > 0 || at.Share >= 0) _exit(7);  // the point never came
    if (!at.AfterCommit) raise(SIGKILL);
    if (!store->Commit()) _exit(6);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << at.Name << ": exit " << WEXITSTATUS(status);
}

// At each point the store holds the stored call alone (or, after the
// commit, all), and the import after it leaves every call there once.
void KilledAtEachPoint(const Engine& engine) {
  const Call latest{"2024-01-03 12:00:00", 5, 20, "", "", 1, "12"};
  ImportKilledAt(engine.Url, {latest}, {"the stored call", 0, -1, 0, true});
  const std::vector<Call> file = FileAfter(latest);
  const long long all = static_cast<long long>(file.size());  // the stored call is in it once
  const KillPoint points[] = {
      {"in the straight copy", kStraight - 100},
      {"right after the switch to staging", kStraight + 1},
      {"in the staged copy", kStraight + kStagedDay1 / 2},
      {"in the first range of the final insert", 0, 0.0, 1},
      {"between the ranges", 0, 0.01, 1},
      {"in the second range", 0, 0.01, 2},
      {"before the commit", 0, 1.0, 1},
      {"before the commit, the insert done", 0},
  };
  for (const KillPoint& p : points) {
    ImportKilledAt(engine.Url, file, p);
    EXPECT_EQ(engine.Figure("SELECT count(*) FROM calls"), 1) << p.Name;
  }
  ImportKilledAt(engine.Url, file, {"after the commit", 0, -1, 0, true});
  ImportKilledAt(engine.Url, file, {"again after the commit", 0, -1, 0, true});
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM calls"), all);
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM (SELECT DISTINCT started, duration, extension, program_number,"
                          " station, trunk, number, occurrence FROM calls) AS d"),
            all);
  EXPECT_EQ(engine.Figure("SELECT count(*) FROM calls WHERE started = '2024-01-03 12:00:01' AND duration = 1"), 3);
}

TEST(KilledImport, AtEachPointOfTheStoresStepsSqlite) {
  TempDir dir;
  const std::string db = dir / "calls.sqlite";
  KilledAtEachPoint({"sqlite:" + db, [&](const std::string& sql) { return Figure(db, sql); }});
}

TEST(KilledImport, AtEachPointOfTheStoresStepsPostgres) {
  PgServer server;
  if (!server.Start()) GTEST_SKIP() << "no PostgreSQL server (scripts/install-deps.sh installs postgresql)";
  ASSERT_TRUE(server.CreateDatabase("points"));
  KilledAtEachPoint({server.Url("points"), [&](const std::string& sql) { return server.Figure("points", sql); }});
}

}  // namespace
}  // namespace kvt::stncalls
