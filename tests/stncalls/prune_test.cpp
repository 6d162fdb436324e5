// stncalls prune on SQLite and on PostgreSQL: the calls before a day go, an
// import of the file that still holds them brings none back while the calls
// after it still come; and a prune killed at a random moment leaves the
// store as it was or pruned, never a part.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "calls_rig.h"
#include "common/format.h"
#include "pg_server.h"

namespace kvt::stncalls {
namespace {

struct Engine {
  std::string Url;
  std::function<long long(const std::string&)> Figure;
};

// Runs the test body on SQLite, then on a PostgreSQL server of its own.
void OnBothEngines(const std::function<void(const TempDir&, const Engine&)>& body) {
  {
    TempDir dir;
    const std::string db = dir / "calls.sqlite";
    SCOPED_TRACE("SQLite");
    body(dir, {"sqlite:" + db, [db](const std::string& sql) { return Figure(db, sql); }});
  }
  PgServer server;
  if (!server.Start() || !server.CreateDatabase("pruned")) {
    std::printf("no PostgreSQL server: SQLite only\n");
    return;
  }
  TempDir dir;
  SCOPED_TRACE("PostgreSQL");
  body(dir, {server.Url("pruned"), [&](const std::string& sql) { return server.Figure("pruned", sql); }});
}

long long Before(const Engine& e, const std::string& day, const std::string& exchange = "") {
  return e.Figure("SELECT count(*) FROM calls c JOIN exchanges e ON e.id = c.exchange_id WHERE c.started < '" + day +
                  "'" + (exchange.empty() ? "" : " AND e.name = '" + exchange + "'"));
}

TEST(Prune, APrunedCallIsNotImportedAgain) {
  OnBothEngines([](const TempDir& dir, const Engine& e) {
    const std::string north = dir / "north.txt", south = dir / "south.txt";
    ASSERT_TRUE(Generate(north, 3, 1, 1, 2000, 61, 30));
    ASSERT_TRUE(Generate(south, 3, 1, 1, 500, 62, 30));
    for (const char* x : {"north", "south"})
      ASSERT_EQ(Stncalls(dir.path, {"import", "--db", e.Url, "--exchange", x, dir / (std::string(x) + ".txt")}).status,
                0);
    const long long gone = Before(e, "2024-06-15", "north"), southBefore = Before(e, "2024-06-15", "south");
    ASSERT_GT(gone, 0);
    RunResult pruned = Stncalls(dir.path, {"prune", "--db", e.Url, "--exchange", "north", "--before", "15-06-2024"});
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_NE(pruned.out.find("удалено звонков: " + std::to_string(gone) + ", начатых до 2024-06-15"),
              std::string::npos)
        << pruned.out;
    EXPECT_EQ(Before(e, "2024-06-15", "north"), 0);
    EXPECT_EQ(Before(e, "2024-06-15", "south"), southBefore);  // another exchange keeps its calls

    ASSERT_TRUE(Generate(north, 3, 1, 1, 100, 63, 1));  // the file grows by a day's calls
    RunResult again = Stncalls(dir.path, {"import", "--db", e.Url, "--exchange", "north", north});
    EXPECT_NE(again.out.find("добавлено звонков: 100,"), std::string::npos) << again.out << again.err;
    EXPECT_EQ(e.Figure("SELECT count(*) FROM calls"), 2600 - gone);

    // an earlier day afterwards keeps the later one; every exchange at once
    EXPECT_EQ(Stncalls(dir.path, {"prune", "--db", e.Url, "--exchange", "north", "--before", "2024-06-01"}).status, 0);
    EXPECT_EQ(e.Figure("SELECT count(*) FROM prunes WHERE pruned_before = '2024-06-15'"), 1);
    EXPECT_EQ(Stncalls(dir.path, {"prune", "--db", e.Url, "--before", "2024-06-20"}).status, 0);
    EXPECT_EQ(Before(e, "2024-06-20"), 0);
    EXPECT_EQ(
        Stncalls(dir.path, {"import", "--db", e.Url, "--exchange", "south", south}).out.find("добавлено звонков: 0,"),
        0u);
    EXPECT_EQ(
        Stncalls(dir.path, {"import", "--db", e.Url, "--exchange", "north", north}).out.find("добавлено звонков: 0,"),
        0u);

    RunResult unknown = Stncalls(dir.path, {"prune", "--db", e.Url, "--exchange", "west", "--before", "2024-06-20"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("нет станции west"), std::string::npos) << unknown.err;
  });
}

unsigned Seed() {
  const char* given = std::getenv("KVT_KILL_SEED");
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

// Prunes of two exchanges killed at random moments up to one and a half times as long as
// a whole prune takes, a later day each round: after every
// kill the store holds every call it held or only those from the day on.
TEST(Prune, AKilledPruneIsOneTransaction) {
  OnBothEngines([](const TempDir& dir, const Engine& e) {
    const unsigned seed = Seed();
    std::printf("KVT_KILL_SEED=%u\n", seed);
    SCOPED_TRACE("KVT_KILL_SEED=" + std::to_string(seed));
    std::mt19937 dice(seed);
    const std::string file = dir / "kvt_dat.txt";
    ASSERT_TRUE(Generate(file, 3, 1, 1, 100000, static_cast<int>(seed % 1000), 60));
    // two exchanges: a prune of both is still one transaction
    for (const char* exchange : {"north", "south"})
      ASSERT_EQ(Stncalls(dir.path, {"import", "--db", e.Url, "--exchange", exchange, file}).status, 0);
    RunOptions o;
    o.cwd = dir.path;
    int killed = 0, longestMs = 0;
    for (int day = 3; day <= 60; day += 3) {
      const std::string before = common::Format("2024-%02d-%02d", 5 + day / 31, 1 + day % 31);
      const long long held = e.Figure("SELECT count(*) FROM calls"), kept = held - Before(e, before);
      const auto start = std::chrono::steady_clock::now();
      kvt::testing::Child run;
      ASSERT_TRUE(run.Start(Bin("stncalls"), {"prune", "--db", e.Url, "--before", before}, o));
      if (longestMs > 0) {  // the first prune runs whole: how long one takes
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, longestMs * 3 / 2)(dice)));
        run.Signal(SIGKILL);
      }
      const int status = run.Wait(30000);
      killed += status == 128 + SIGKILL;
      if (longestMs == 0)
        longestMs = 1 + static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
      const long long now = e.Figure("SELECT count(*) FROM calls");
      EXPECT_TRUE(now == held || now == kept)
          << before << ": " << now << " calls, before " << held << ", pruned " << kept;
    }
    EXPECT_GT(killed, 0) << "no prune was killed before its end";
  });
}

}  // namespace
}  // namespace kvt::stncalls
