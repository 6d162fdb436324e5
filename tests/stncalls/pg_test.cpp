// stncalls with a real PostgreSQL server: every call once, two imports at
// once from two exchanges (and twice the same), the schema's migration, and
// the password from the URI, PGPASSWORD or ~/.pgpass, never shown.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include "calls_rig.h"
#include "old_store.h"
#include "pg_server.h"
#include "serve_rig.h"
#include "stncalls/pg_store.h"
#include "stncalls/schema.h"
#include "stncalls/store.h"
#include "stnserv/output_lock.h"

namespace kvt::stncalls {
namespace {

// Runs the stncalls program against one PostgreSQL server that the whole suite shares.
// SetUpTestSuite starts it and leaves server_ null if it will not start, which makes SetUp skip
// the test instead of failing it. SetUp then creates a database per test, so row counts start from
// nothing. Import puts that database's URL into a command line, and the tests compare exit status
// and output with figures read straight from the server.
class Postgres : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new PgServer;
    if (!server_->Start()) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below
    // dereferences a null server_.
    if (!server_) GTEST_SKIP() << "no PostgreSQL server (scripts/install-deps.sh installs postgresql)";
    // The counter is static because gtest builds a new fixture object for each test; an ordinary
    // member would start again and give the name t1 twice.
    db_ = "t" + std::to_string(++databases_);
    ASSERT_TRUE(server_->CreateDatabase(db_));
  }
  RunResult Import(const Strings& files, const std::string& exchange, RunOptions o = {}) {
    Strings args = {"import", "--db", server_->Url(db_), "--exchange", exchange};
    args.insert(args.end(), files.begin(), files.end());
    return Stncalls(dir.path, args, o);
  }
  long long Calls() { return server_->Figure(db_, "SELECT count(*) FROM calls"); }

  static PgServer* server_;
  static int databases_;
  std::string db_;
  TempDir dir;
};

PgServer* Postgres::server_ = nullptr;
int Postgres::databases_ = 0;

TEST_F(Postgres, EachCallOnceAndTheReport) {
  const std::string file = dir / "kvt_dat.txt";
  ASSERT_TRUE(Generate(file, 3, 2, 2, 200, 31));
  Strings lines = LinesOf(file);
  // Index 49 is the fiftieth line and its copy lands right behind it, so the file holds 201
  // records. Both must be stored: equal lines within one file are separate calls, not a repeat.
  lines.insert(lines.begin() + 50, lines[49]);  // two equal calls
  std::string text;
  // Joined without a separator, so the strings from LinesOf must still carry their line ends.
  for (const std::string& l : lines) text += l;
  Spit(file, text);
  RunResult first = Import({file}, "north");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("добавлено звонков: 201, уже были: 0"), std::string::npos) << first.out;
  ASSERT_TRUE(Generate(file, 3, 2, 2, 20, 32));  // grown
  RunResult again = Import({file}, "north");
  // The file now holds the 201 old records and 20 new ones, and only the new ones may be added:
  // 201 + 20 = 221.
  EXPECT_NE(again.out.find("добавлено звонков: 20, уже были: 201"), std::string::npos) << again.out;
  EXPECT_EQ(Calls(), 221);

  RunResult pg = Stncalls(dir.path, {"report", "--db", server_->Url(db_), "--by", "day", "--format", "csv"});
  std::filesystem::create_directory(dir / "baza");
  // Without --db the import goes to the default store, not to PostgreSQL. It takes all 221 calls
  // in one run where PostgreSQL got them in two, and the reports must still match.
  ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "north", file}).status, 0);
  RunResult lite = Stncalls(dir.path, {"report", "--by", "day", "--format", "csv"});
  EXPECT_EQ(pg.status, 0) << pg.err;
  EXPECT_EQ(pg.out, lite.out);  // both engines give the same report
}

// A file's calls after the exchange's latest go straight into the calls
// table until one cannot be numbered there: one that started before the
// latest, or an equal of a call longer ago than the calls kept in view.
// From there on the rest is staged, and an equal of a call put in straight
// still counts as the next of them. Each engine stores each call once.
TEST_F(Postgres, CallsPutInStraightAndStagedAfterThemAreEachOnce) {
  ASSERT_TRUE(Generate(dir / "all.txt", 3, 1, 1, 40, 33));
  const Strings lines = LinesOf(dir / "all.txt");
  auto text = [&](std::initializer_list<std::pair<int, int>> ranges) {
    std::string t;
    for (auto [from, to] : ranges)
      for (int i = from; i < to; ++i) t += lines[static_cast<std::size_t>(i)];
    return t;
  };
  Spit(dir / "old.txt", text({{0, 20}}));
  // New calls with an equal pair, an old call, an equal of a new call put in
  // straight, more new calls with an equal pair among the staged.
  Spit(dir / "new.txt", text({{20, 30}, {25, 26}, {5, 6}, {27, 28}, {30, 40}, {31, 32}}));
  ASSERT_TRUE(Generate(dir / "far.txt", 3, 1, 1, 16500, 34, 30));
  const Strings far = LinesOf(dir / "far.txt");
  Spit(dir / "far.txt", Slurp(dir / "far.txt") + far[0]);  // far[0] again, 16500 calls later
  struct Step {
    std::string file, exchange, added;
  };
  const Step steps[] = {{"old.txt", "a", "добавлено звонков: 20, уже были: 0"},
                        {"new.txt", "a", "добавлено звонков: 23, уже были: 1"},
                        {"new.txt", "a", "добавлено звонков: 0, уже были: 24"},
                        {"far.txt", "b", "добавлено звонков: 16501, уже были: 0"},
                        {"far.txt", "b", "добавлено звонков: 0, уже были: 16501"}};
  std::filesystem::create_directory(dir / "baza");
  for (const Step& s : steps) {
    RunResult pg = Import({s.file}, s.exchange);
    EXPECT_EQ(pg.status, 0) << pg.err;
    EXPECT_NE(pg.out.find(s.added), std::string::npos) << s.file << ": " << pg.out;
    RunResult lite = Stncalls(dir.path, {"import", "--exchange", s.exchange, s.file});
    EXPECT_EQ(lite.out, pg.out);
  }
  EXPECT_EQ(Calls(), 43 + 16501);
}

// The shares a file's final insert tells the ticker: calls a minute apart
// from 2024-01-01 (or one call at `at`), staged and added in one import.
std::vector<double> SharesOfAnImport(Store& store, int calls, const std::string& at = "") {
  std::vector<double> shares;
  store.SetTicker([&shares](double share) { shares.push_back(share); });
  int64_t added = 0;
  EXPECT_TRUE(store.Begin("a") && store.StartFile()) << store.Reason();
  for (int i = 0; i < calls; ++i) {
    const std::time_t t = 1704067200 + std::time_t{60} * i;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char started[32];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &tm);
    Call c{at.empty() ? started : at, i % 100, 20 + i % 30, "", "", 1 + i % 6, std::to_string(1000000 + i)};
    if (!store.Stage(c)) break;
  }
  EXPECT_TRUE(store.FinishFile("f", 18, calls, added) && store.Commit()) << store.Reason();
  EXPECT_EQ(added, calls);
  store.SetTicker(nullptr);
  return shares;
}

// The final insert of an import tells the share of the file's calls done
// as it goes: never back, never past the whole, the whole at its end. In
// PostgreSQL the calls a file stages go in a range of days at a time.
TEST_F(Postgres, TheFinalInsertTellsTheShareDoneInEachEngine) {
  StoreUrl lite, pg;
  std::string reason;
  ASSERT_TRUE(ParseStoreUrl("sqlite:" + (dir / "calls.sqlite"), lite, reason));
  ASSERT_TRUE(ParseStoreUrl(server_->Url(db_), pg, reason));
  std::unique_ptr<Store> pgStore = OpenStore(pg, reason);
  ASSERT_NE(pgStore, nullptr) << reason;
  SharesOfAnImport(*pgStore, 1, "2025-01-01 00:00:00");  // a later call: the next file's calls are staged
  std::unique_ptr<Store> liteStore = OpenStore(lite, reason);
  ASSERT_NE(liteStore, nullptr) << reason;
  for (Store* store : {liteStore.get(), pgStore.get()}) {
    std::vector<double> told;
    for (double share : SharesOfAnImport(*store, 40000))
      if (share >= 0) told.push_back(share);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 1.0);
    if (store == liteStore.get()) {
      EXPECT_LT(told.front(), 1.0);  // told while it goes
    }
  }
  EXPECT_EQ(Calls(), 40001);

  struct Case {
    std::map<std::string, int64_t> Days;
    std::vector<std::string> Bounds;  // between the ranges
  };
  const Case cases[] = {
      {{{"2024-01-01", 1000}}, {}},
      {{{"2024-01-01", 100000}, {"2024-01-02", 100000}, {"2024-01-03", 100000}, {"2024-01-04", 100000}},
       {"2024-01-04"}},
      {{{"2024-01-01", 900000}, {"2024-01-02", 900000}, {"2024-01-03", 10}}, {"2024-01-02", "2024-01-03"}},
  };
  for (const Case& c : cases) {
    int64_t staged = 0;
    for (const auto& d : c.Days) staged += d.second;
    const std::vector<DayRange> ranges = StagedRanges(c.Days, staged);
    ASSERT_EQ(ranges.size(), c.Bounds.size() + 1);
    int64_t calls = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].From, i == 0 ? "" : c.Bounds[i - 1]);
      EXPECT_EQ(ranges[i].To, i + 1 == ranges.size() ? "" : c.Bounds[i]);
      calls += ranges[i].Calls;
    }
    EXPECT_EQ(calls, staged);
  }
}

// Numbers with the digit codes 11-15 (; < = > ?) in the order of their
// bytes, as SQLite gives them, also on a server with a Russian collation;
// a backslash in a number is stored as it is.
TEST_F(Postgres, ReportOrderIsTheSameUnderARussianCollation) {
  const std::string russian = db_ + "ru";
  if (!server_->CreateDatabase(russian, "TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'ru-RU' LOCALE 'C'"))
    GTEST_SKIP() << "no ICU collation on this server";
  std::string text;
  for (const char* number : {"12;4", "1234", "12?0", "12<", "120", "12=", "9", ";1", "1\\5", "1\\\\"})
    text += std::string("20240601,\"10:00:00\",\"00:01:00\", 25,,,, 1,\"") + number +
            std::string(18 - std::strlen(number), ' ') + "\"\r\n";
  Spit(dir / "kvt_dat.txt", text);
  std::filesystem::create_directory(dir / "baza");
  ASSERT_EQ(Stncalls(dir.path, {"import", "kvt_dat.txt"}).status, 0);
  ASSERT_EQ(Stncalls(dir.path, {"import", "--db", server_->Url(russian), "kvt_dat.txt"}).status, 0);
  for (const char* by : {"number", "trunk"}) {
    RunResult lite = Stncalls(dir.path, {"report", "--by", by, "--format", "csv"});
    RunResult pg = Stncalls(dir.path, {"report", "--db", server_->Url(russian), "--by", by, "--format", "csv"});
    EXPECT_EQ(pg.out, lite.out) << by << pg.err;
  }
  RunResult lite = Stncalls(dir.path, {"report", "--by", "number", "--format", "csv"});
  EXPECT_LT(lite.out.find("\n9,"), lite.out.find("\n;1,")) << lite.out;
}

TEST_F(Postgres, ImportsAtOnceAllComplete) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 20000, 41, 60));
  ASSERT_TRUE(Generate(dir / "b.txt", 2, 2, 1, 20000, 42, 60));
  const std::string url = server_->Url(db_);
  // Exchange a is imported by two runs racing over the same 20000 calls. Whichever run stores a
  // call, the total stays 20000 + 20000, while all three runs leave a row in imports, even one
  // that added nothing.
  EXPECT_EQ(AllAtOnce(dir.path, {{"import", "--db", url, "--exchange", "a", "a.txt"},
                                 {"import", "--db", url, "--exchange", "b", "b.txt"},
                                 {"import", "--db", url, "--exchange", "a", "a.txt"}}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Calls(), 40000);
  EXPECT_EQ(server_->Figure(db_, "SELECT count(*) FROM imports"), 3);
}

// A database whose transactions default to a stricter isolation: an import
// that waited for another of the same exchange still sees the calls that one
// stored, so both complete and each call is there once.
TEST_F(Postgres, ImportsOfOneExchangeAtOnceCompleteUnderRepeatableRead) {
  ASSERT_TRUE(
      server_->Exec("postgres", "ALTER DATABASE " + db_ + " SET default_transaction_isolation = 'repeatable read'"));
  const std::string url = server_->Url(db_);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 20000, 45 + round, 60));
    EXPECT_EQ(AllAtOnce(dir.path, {{"import", "--db", url, "--exchange", "a", "a.txt"},
                                   {"import", "--db", url, "--exchange", "a", "a.txt"}}),
              (std::vector<int>{0, 0}))
        << "round " << round;
  }
  EXPECT_EQ(Calls(), 60000);
}

// Two imports that each take several files, in opposite orders, both
// complete (the exchange's turn is the one lock they take before a file).
TEST_F(Postgres, ImportsOfSeveralFilesInOppositeOrdersBothComplete) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 5000, 43, 30));
  ASSERT_TRUE(Generate(dir / "b.txt", 3, 1, 1, 5000, 44, 30));
  const std::string url = server_->Url(db_);
  for (int round = 0; round < 3; ++round)
    EXPECT_EQ(
        AllAtOnce(dir.path, {{"import", "--db", url, "a.txt", "b.txt"}, {"import", "--db", url, "b.txt", "a.txt"}}),
        (std::vector<int>{0, 0}))
        << "round " << round;
  EXPECT_EQ(Calls(), 10000);
}

// An import that waits for another one's turn holds no file, so a download
// into the file is not kept waiting by it.
TEST_F(Postgres, AnImportWaitingItsTurnHoldsNoFile) {
  const std::string file = dir / "kvt_dat.txt";
  ASSERT_TRUE(Generate(file, 3, 1, 1, 10, 45));
  ASSERT_EQ(Import({file}, "exchange1").status, 0);
  PGconn* first = PQconnectdb(server_->Url(db_).c_str());  // an import of the exchange under way
  PQclear(PQexec(first, "BEGIN"));
  PQclear(PQexec(first, "SELECT id FROM exchanges WHERE name = 'exchange1' FOR UPDATE"));
  kvt::testing::Child second;
  RunOptions o;
  o.cwd = dir.path;
  ASSERT_TRUE(second.Start(Bin("stncalls"), {"import", "--db", server_->Url(db_), "--exchange", "exchange1", file}, o));
  const long deadline = kvt::testing::NowMsec() + 20000;
  auto waiting = [&] {
    return server_->Figure(db_, "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'") >= 1;
  };
  while (!waiting() && kvt::testing::NowMsec() < deadline) usleep(20000);
  EXPECT_TRUE(waiting()) << "the second import did not wait for the first";
  stnserv::OutputLock download;
  EXPECT_EQ(download.Take(file, false, 0, nullptr), stnserv::OutputLock::Result::Held);
  download.Release();
  PQclear(PQexec(first, "COMMIT"));
  PQfinish(first);
  EXPECT_EQ(second.Wait(20000), 0) << second.Err();
}

// A store of the program before: imports without --exchange named the
// exchange by the file's full path (a database and a text of one exchange,
// a copy of it elsewhere), and one named as the systemd unit names it. They
// become one exchange, each call once, and the next import adds nothing.
TEST_F(Postgres, ExchangesNamedByPathBecomeOne) {
  StoreUrl url;
  std::string reason;
  ASSERT_TRUE(ParseStoreUrl(server_->Url(db_), url, reason));
  ASSERT_NE(OpenStoreAtVersion(url, 3, reason), nullptr) << reason;  // the program before
  PGconn* c = PQconnectdb(server_->Url(db_).c_str());
  for (const std::string& sql : OldStoreOfOneExchange()) {
    PGresult* r = PQexec(c, sql.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << PQerrorMessage(c);
    PQclear(r);
  }
  PQfinish(c);
  ExpectOneExchange(dir, server_->Url(db_), [&](const std::string& sql) { return server_->Figure(db_, sql); });
}

TEST_F(Postgres, SchemaMigratesForward) {
  StoreUrl url;
  std::string reason;
  ASSERT_TRUE(ParseStoreUrl(server_->Url(db_), url, reason));
  ASSERT_NE(OpenStoreAtVersion(url, 1, reason), nullptr) << reason;
  EXPECT_EQ(server_->Figure(db_, "SELECT count(*) FROM pg_indexes WHERE indexname LIKE 'calls_by_%'"), 0);
  std::unique_ptr<Store> store = OpenStore(url, reason);
  ASSERT_NE(store, nullptr) << reason;
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  EXPECT_EQ(server_->Figure(db_, "SELECT count(*) FROM pg_indexes WHERE indexname LIKE 'calls_by_%'"), 1);
}

TEST_F(Postgres, PasswordFromEachPlaceAndNeverShown) {
  const std::string file = dir / "kvt_dat.txt";
  ASSERT_TRUE(Generate(file, 3, 1, 1, 5, 51));
  const std::string bare = server_->UrlWithoutPassword(db_);
  RunOptions env;
  env.env = {{"PGPASSWORD", kPgPassword}};
  RunResult fromEnv = Stncalls(dir.path, {"import", "--db", bare, file}, env);
  EXPECT_EQ(fromEnv.status, 0) << fromEnv.err;

  std::filesystem::create_directory(dir / "home");
  // The fields are host, port, database, user and password, with stars matching anything. The
  // password has quotes, a semicolon and a blank, which a connection string built without quoting
  // would break on.
  Spit(dir / "home/.pgpass", "*:*:*:kvt:pw'; x\"9\n");
  // libpq ignores a password file that group or others can access, so without this mode the login
  // would fail.
  chmod((dir / "home/.pgpass").c_str(), 0600);
  RunOptions home;
  home.env = {{"HOME", dir / "home"}};
  RunResult fromFile = Stncalls(dir.path, {"import", "--db", bare, file}, home);
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  // Neither import names an exchange, so both fall under the same one and the second finds its
  // five calls already there.
  EXPECT_EQ(Calls(), 5);

  // Keeps the real server's host value and whatever follows it in the URL, by cutting just past
  // the five characters of "host=", so that the password is the one thing wrong.
  const std::string wrong =
      "postgresql://kvt:Wr0ngSecret@/" + db_ + "?host=" + server_->Url(db_).substr(server_->Url(db_).find("host=") + 5);
  RunResult refused = Stncalls(dir.path, {"import", "--db", wrong, file});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("postgresql://kvt:***@/"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("Wr0ngSecret"), std::string::npos) << refused.err;
}

// The web report over a central store: the command line's tables, each
// exchange in the list, and a session that writes nothing.
TEST_F(Postgres, TheWebReportReadsTheCentralStore) {
  ASSERT_TRUE(Generate(dir / "north.txt", 3, 1, 1, 120, 41));
  ASSERT_TRUE(Generate(dir / "south.txt", 3, 1, 1, 80, 42));
  ASSERT_EQ(Import({dir / "north.txt"}, "north").status, 0);
  ASSERT_EQ(Import({dir / "south.txt"}, "south").status, 0);
  kvt::testing::Child server;
  const std::string url = StartServe(server, dir.path, {"--db", server_->Url(db_), "--tariffs", ""});
  ASSERT_FALSE(url.empty());
  httplib::Client client("127.0.0.1", PortOf(url));
  const auto report = client.Get("/report?by=extension&format=csv");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->body,
            Stncalls(dir.path, {"report", "--db", server_->Url(db_), "--by", "extension", "--format", "csv"}).out);
  const auto exchanges = client.Get("/exchanges?format=csv");
  ASSERT_TRUE(exchanges);
  EXPECT_EQ(exchanges->status, 200);
  EXPECT_NE(exchanges->body.find("\nnorth,120,"), std::string::npos) << exchanges->body;
  EXPECT_NE(exchanges->body.find("\nsouth,80,"), std::string::npos) << exchanges->body;
  EXPECT_EQ(client.Get("/list?exchange=west")->status, 404);
  EXPECT_EQ(server_->Figure(db_, "SELECT count(*) FROM calls"), 200);
}

}  // namespace
}  // namespace kvt::stncalls
