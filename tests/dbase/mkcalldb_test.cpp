// mkcalldb as the administrator runs it: its options, and a run ended in the
// middle of writing, which must leave no half-made file in the database's
// place (the next run would refuse it as existing, the service program as
// damaged).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/dbf_reader.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace kvt::testing {
namespace mk {
namespace {

RunResult Mkcalldb(const std::string& cwd, const std::vector<std::string>& args) {
  RunOptions o;
  o.cwd = cwd;
  return kvt::testing::Run(Bin("mkcalldb"), args, o);
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Mkcalldb, Options) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    bool UsageOnStdout, UsageOnStderr;
    std::vector<std::string> Files;  // in the folder afterwards
  } cases[] = {
      {{"--help"}, 0, true, false, {}},
      {{"/?"}, 3, true, false, {}},
      {{"ats.dbf", "/?"}, 3, true, false, {}},
      {{"-x"}, 3, false, true, {}},
      {{"--model2", "ats.dbf"}, 3, false, true, {}},
      {{}, 3, false, true, {}},
      {{"a.dbf", "b.dbf"}, 3, false, true, {}},
      {{"--", "-x"}, 0, false, false, {"-x"}},
      {{"--model1", "--", "--help"}, 0, false, false, {"--help"}},
      {{"ats.dbf"}, 0, false, false, {"ats.dbf"}},
      {{"café_日本.dbf"}, 3, false, false, {}},
      {{"звонки.dbf"}, 0, false, false, {"звонки.dbf"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.Args) shown += a + " ";
    SCOPED_TRACE("mkcalldb " + shown);
    TempDir dir;
    const RunResult r = Mkcalldb(dir.path, c.Args);
    EXPECT_EQ(r.status, c.Status);
    EXPECT_EQ(r.out.rfind("Использование: mkcalldb", 0) == 0, c.UsageOnStdout) << r.out;
    EXPECT_EQ(r.err.rfind("Использование: mkcalldb", 0) == 0, c.UsageOnStderr) << r.err;
    EXPECT_EQ(FilesIn(dir.path), c.Files);
    for (const std::string& f : c.Files) EXPECT_TRUE(ReadWithDbfread(dir / f).Ok) << f;
  }
}

// Killed at its first write (strace delivers the signal there): the place
// of the database stays free, and the next run makes it; a catchable signal
// also takes the file being built along, and the next run removes what a
// killed one left.
TEST(Mkcalldb, KilledMidwayLeavesNoFileInItsPlace) {
  if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  for (const char* sig : {"SIGKILL", "SIGTERM"}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    RunOptions o;
    o.cwd = dir.path;
    const RunResult killed =
        kvt::testing::Run("/usr/bin/strace",
                          {"-o", "/dev/null", "-e", "trace=write,pwrite64", "-e",
                           std::string("inject=write,pwrite64:signal=") + sig, Bin("mkcalldb"), "ats.dbf"},
                          o);
    const bool caught = std::string(sig) == "SIGTERM";
    EXPECT_EQ(killed.status, 128 + (caught ? 15 : 9)) << killed.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "ats.dbf"));
    if (caught) {
      EXPECT_EQ(FilesIn(dir.path), std::vector<std::string>{});
    }
    const RunResult again = Mkcalldb(dir.path, {"ats.dbf"});
    EXPECT_EQ(again.status, 0) << again.err;
    // The killed run's temporary, held by nobody now, goes with the next run.
    EXPECT_EQ(FilesIn(dir.path), std::vector<std::string>{"ats.dbf"});
    const DbfContents db = ReadWithDbfread(dir / "ats.dbf");
    EXPECT_TRUE(db.Ok);
    EXPECT_EQ(db.Fields.size(), 8u);
  }
}

}  // namespace
}  // namespace mk
}  // namespace kvt::testing
