// stncalls with a real PostgreSQL server: every call once, two imports at
// once from two exchanges (and twice the same), the schema's migration, and
// the password from the URI, PGPASSWORD or ~/.pgpass, never shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "calls_rig.h"
#include "pg_server.h"
#include "stncalls/schema.h"
#include "stncalls/store.h"

namespace kvt::stncalls {
namespace {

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
    if (!server_) GTEST_SKIP() << "no PostgreSQL server (scripts/install-deps.sh installs postgresql)";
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
  lines.insert(lines.begin() + 50, lines[49]);  // two equal calls
  std::string text;
  for (const std::string& l : lines) text += l;
  Spit(file, text);
  RunResult first = Import({file}, "north");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("добавлено звонков: 201, уже были: 0"), std::string::npos) << first.out;
  ASSERT_TRUE(Generate(file, 3, 2, 2, 20, 32));  // grown
  RunResult again = Import({file}, "north");
  EXPECT_NE(again.out.find("добавлено звонков: 20, уже были: 201"), std::string::npos) << again.out;
  EXPECT_EQ(Calls(), 221);

  RunResult pg = Stncalls(dir.path, {"report", "--db", server_->Url(db_), "--by", "day", "--format", "csv"});
  std::filesystem::create_directory(dir / "baza");
  ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "north", file}).status, 0);
  RunResult lite = Stncalls(dir.path, {"report", "--by", "day", "--format", "csv"});
  EXPECT_EQ(pg.status, 0) << pg.err;
  EXPECT_EQ(pg.out, lite.out);  // both engines give the same report
}

TEST_F(Postgres, ImportsAtOnceAllComplete) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 20000, 41, 60));
  ASSERT_TRUE(Generate(dir / "b.txt", 2, 2, 1, 20000, 42, 60));
  const std::string url = server_->Url(db_);
  EXPECT_EQ(AllAtOnce(dir.path, {{"import", "--db", url, "--exchange", "a", "a.txt"},
                                 {"import", "--db", url, "--exchange", "b", "b.txt"},
                                 {"import", "--db", url, "--exchange", "a", "a.txt"}}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Calls(), 40000);
  EXPECT_EQ(server_->Figure(db_, "SELECT count(*) FROM imports"), 3);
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
  Spit(dir / "home/.pgpass", "*:*:*:kvt:pw'; x\"9\n");
  chmod((dir / "home/.pgpass").c_str(), 0600);
  RunOptions home;
  home.env = {{"HOME", dir / "home"}};
  RunResult fromFile = Stncalls(dir.path, {"import", "--db", bare, file}, home);
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(Calls(), 5);

  const std::string wrong =
      "postgresql://kvt:Wr0ngSecret@/" + db_ + "?host=" + server_->Url(db_).substr(server_->Url(db_).find("host=") + 5);
  RunResult refused = Stncalls(dir.path, {"import", "--db", wrong, file});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("postgresql://kvt:***@/"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("Wr0ngSecret"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace kvt::stncalls
