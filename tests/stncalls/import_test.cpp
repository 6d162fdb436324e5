// stncalls import into SQLite as a process: every call once however often
// and in whatever state its file is imported, damaged files refused, texts
// kept as they are, a download's file waited for, two imports at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "calls_rig.h"
#include "dbase/call_db.h"
#include "dbase/database.h"
#include "stncalls/schema.h"
#include "stnserv/output_lock.h"
#include "text/cp866.h"

namespace kvt::stncalls {
namespace {

class ImportRun : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(dir / "baza"); }
  RunResult RunStncalls(const Strings& args) { return Stncalls(dir.path, args); }
  RunResult ImportFiles(const Strings& files, const std::string& exchange = "north") {
    Strings args = {"import", "--exchange", exchange};
    args.insert(args.end(), files.begin(), files.end());
    return RunStncalls(args);
  }
  long long Calls() { return CallCount(dir / "baza/calls.sqlite"); }
  // Calls whose every field and exchange occur more than once in the store.
  long long Doubled() {
    return Figure(dir / "baza/calls.sqlite",
                  "SELECT count(*) FROM (SELECT 1 FROM calls GROUP BY exchange_id, started, duration, extension,"
                  " program_number, station, trunk, number HAVING count(*) > 1)");
  }
  TempDir dir;
};

TEST_F(ImportRun, EachKindOnceHoweverOftenImported) {
  struct Case {
    int Kind, Model, Stations;
  };
  for (Case c : {Case{1, 2, 2}, Case{2, 1, 1}, Case{3, 3, 1}}) {
    const std::string file = dir / ("calls" + std::to_string(c.Kind));
    ASSERT_TRUE(Generate(file, c.Kind, c.Model, c.Stations, 150, c.Kind));
    RunResult first = ImportFiles({file}, file);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("добавлено звонков: 150, уже были: 0"), std::string::npos) << first.out;
    RunResult again = ImportFiles({file}, file);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("добавлено звонков: 0, уже были: 150"), std::string::npos) << again.out;
  }
  EXPECT_EQ(Calls(), 450);
  EXPECT_EQ(Figure(dir / "baza/calls.sqlite", "SELECT count(*) FROM exchanges"), 3);
}

TEST_F(ImportRun, TheSameCallsFromAnotherFormAreThereAlready) {
  ASSERT_TRUE(Generate(dir / "b1.dbf", 1, 2, 2, 120, 7));
  ASSERT_TRUE(Generate(dir / "b2.txt", 2, 2, 2, 120, 7));
  ASSERT_TRUE(Generate(dir / "b3.txt", 3, 2, 2, 120, 7));
  RunResult r = ImportFiles({dir / "b1.dbf", dir / "b2.txt", dir / "b3.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("добавлено звонков: 120, уже были: 240"), std::string::npos) << r.out;
}

// A grown file adds its new calls; the file rotated (its first part kept
// under another name, a fresh file holding the rest) or cut down to its end
// adds nothing that is there; two calls equal in every field are both kept.
TEST_F(ImportRun, GrownRotatedAndShrunkFilesAddOnlyWhatIsMissing) {
  const std::string all = dir / "all.txt";
  ASSERT_TRUE(Generate(all, 3, 1, 1, 300, 11));
  Strings lines = LinesOf(all);
  lines.insert(lines.begin() + 100, lines[99]);  // one call twice, as the exchange may hold it
  lines.insert(lines.begin() + 250, lines[249]);
  auto write = [&](const std::string& name, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += lines[i];
    Spit(dir / name, text);
  };
  write("kvt_dat.txt", 0, 101);  // the doubled call's second copy is the last line
  EXPECT_EQ(ImportFiles({dir / "kvt_dat.txt"}).status, 0);
  EXPECT_EQ(Calls(), 101);
  write("kvt_dat.txt", 0, 200);  // grown
  RunResult grown = ImportFiles({dir / "kvt_dat.txt"});
  EXPECT_NE(grown.out.find("добавлено звонков: 99, уже были: 101"), std::string::npos) << grown.out;
  write("kvt_dat.txt.1", 0, 200);  // rotated: the old part under its new name, the rest in a fresh file
  write("kvt_dat.txt", 200, lines.size());
  RunResult rotated = ImportFiles({dir / "kvt_dat.txt.1", dir / "kvt_dat.txt"});
  EXPECT_EQ(rotated.status, 0) << rotated.err;
  EXPECT_NE(rotated.out.find("добавлено звонков: 102, уже были: 200"), std::string::npos) << rotated.out;
  write("kvt_dat.txt", 250, lines.size());  // shrunk to its last part (the doubled call's second copy first)
  RunResult shrunk = ImportFiles({dir / "kvt_dat.txt"});
  EXPECT_NE(shrunk.out.find("добавлено звонков: 0, уже были: 52"), std::string::npos) << shrunk.out;
  EXPECT_EQ(Calls(), 302);
  EXPECT_EQ(Doubled(), 2);
}

// Only whole lines count: the last one, still without its line end, comes
// with the next import.
TEST_F(ImportRun, AnUnfinishedLastLineWaitsForTheNextImport) {
  const std::string file = dir / "kvt_dat.txt";
  ASSERT_TRUE(Generate(file, 3, 2, 1, 10, 5));
  const std::string whole = Slurp(file);
  Spit(file, whole.substr(0, whole.size() - 20));
  RunResult r = ImportFiles({file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Calls(), 9);
  Spit(file, whole);
  EXPECT_EQ(ImportFiles({file}).status, 0);
  EXPECT_EQ(Calls(), 10);
}

TEST_F(ImportRun, ADamagedFileIsRefusedFromItsDamageOn) {
  const std::string file = dir / "kvt_dat.txt";
  ASSERT_TRUE(Generate(file, 2, 1, 1, 20, 3));
  Strings lines = LinesOf(file);
  lines[10].replace(0, 2, "41");  // line 11: no such day
  std::string text;
  for (const std::string& l : lines) text += l;
  Spit(file, text);
  ASSERT_TRUE(Generate(dir / "good.txt", 3, 1, 1, 5, 4));
  RunResult r = ImportFiles({file, dir / "good.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kvt_dat.txt: строка 11: неверная дата \"41-"), std::string::npos) << r.err;
  EXPECT_EQ(Calls(), 7 + 5);  // the header's three lines, seven records, then the damage

  ASSERT_TRUE(dbase::CreateDatabase(dir / "edited.dbf", dbase::CallDatabaseFields(true)));
  {
    dbase::Database db;
    ASSERT_TRUE(db.Open(dir / "edited.dbf"));
    for (const char* date : {"29.06.24", "31.13.24", "30.06.24"})  // the second edited by hand
      ASSERT_TRUE(db.AppendBlank() && db.PutField("DATE", date) && db.PutField("TIME", "10:00:06") &&
                  db.PutField("AL", " 25") && db.PutField("LONG", "00:00:06") && db.PutField("SL", " 1") &&
                  db.WriteRecord());
  }
  RunResult edited = ImportFiles({dir / "edited.dbf"});
  EXPECT_EQ(edited.status, 1);
  EXPECT_NE(edited.err.find("edited.dbf: запись 2: неверная дата \"31.13.24\"; взято записей до неё: 1"),
            std::string::npos)
      << edited.err;
  EXPECT_EQ(Calls(), 13);

  Spit(dir / "broken.dbf", std::string("\x03\x7c\x06\x1d\x05\x00\x00\x00\x41\x00", 10));
  RunResult dbf = ImportFiles({dir / "broken.dbf"});
  EXPECT_EQ(dbf.status, 1);
  EXPECT_NE(dbf.err.find("broken.dbf: повреждённая база dBASE"), std::string::npos) << dbf.err;
  Spit(dir / "noise.bin", std::string(100000, 'x'));  // no line end anywhere: not read whole into memory
  RunResult noise = ImportFiles({dir / "noise.bin"});
  EXPECT_EQ(noise.status, 1);
  EXPECT_NE(noise.err.find("noise.bin: строка 1: длиннее 4096 знаков"), std::string::npos) << noise.err;
  RunResult missing = ImportFiles({dir / "none.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.txt: No such file"), std::string::npos) << missing.err;
  EXPECT_EQ(Calls(), 13);
}

// Quotes, semicolons and letters in a field edited by hand reach the store
// as they are, in UTF-8.
TEST_F(ImportRun, TextsAreStoredAsTheyAre) {
  const std::string file = dir / "ats.dbf";
  std::vector<dbase::CharField> fields = dbase::CallDatabaseFields(true);
  for (dbase::CharField& f : fields)
    if (std::string(f.Name) == "TLF") f.Width = 40;  // a database made wider by hand
  ASSERT_TRUE(dbase::CreateDatabase(file, fields));
  dbase::Database db;
  ASSERT_TRUE(db.Open(file));
  const std::string number = "8'); DROP TABLE calls; -- \"Иван\""_cp;
  ASSERT_TRUE(db.AppendBlank() && db.PutField("DATE", "29.06.24") && db.PutField("TIME", "10:00:06") &&
              db.PutField("AL", " 25") && db.PutField("TLF", number) && db.PutField("LONG", "00:12:18") &&
              db.PutField("SL", " 3") && db.WriteRecord());
  ASSERT_TRUE(db.Close());
  RunResult r = ImportFiles({file});
  EXPECT_EQ(r.status, 0) << r.err;
  RunResult csv = RunStncalls({"report", "--by", "number", "--format", "csv"});
  EXPECT_EQ(csv.out,
            "number,calls,incoming,total_seconds,average_seconds\n"
            "\"8'); DROP TABLE calls; -- \"\"Иван\"\"\",1,0,738,738.0\n");
}

// stnserv holds its output with a write lock for a download: the import
// waits for it, and sees what the download stored.
TEST_F(ImportRun, WaitsForADownloadIntoTheFile) {
  const std::string file = dir / "kvt_dat.txt";
  ASSERT_TRUE(Generate(file, 3, 1, 1, 10, 8));
  stnserv::OutputLock download;
  ASSERT_EQ(download.Take(file, false, 0, nullptr), stnserv::OutputLock::Result::Held);
  kvt::testing::Child import;
  RunOptions o;
  o.cwd = dir.path;
  ASSERT_TRUE(import.Start(Bin("stncalls"), {"import", file}, o));
  EXPECT_LT(import.Wait(500), 0) << "the import did not wait: " << import.Err();
  ASSERT_TRUE(Generate(file, 3, 1, 1, 5, 9));  // the download stores more
  download.Release();
  EXPECT_EQ(import.Wait(20000), 0) << import.Err();
  EXPECT_EQ(Calls(), 15);

  ASSERT_EQ(download.Take(file, false, 0, nullptr), stnserv::OutputLock::Result::Held);
  o.env = {{"KVT_LOCK_WAIT", "0"}};
  RunResult busy = Stncalls(dir.path, {"import", file}, o);
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("занят загрузкой stnserv"), std::string::npos) << busy.err;
}

TEST_F(ImportRun, TwoImportsAtOnceBothComplete) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 20000, 21, 60));
  ASSERT_TRUE(Generate(dir / "b.txt", 3, 1, 1, 20000, 22, 60));
  EXPECT_EQ(AllAtOnce(dir.path, {{"import", "--exchange", "a", "a.txt"},
                                 {"import", "--exchange", "b", "b.txt"},
                                 {"import", "--exchange", "a", "a.txt"}}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Calls(), 40000);
  EXPECT_EQ(Doubled(), 0);
}

// Imports that open a store not there yet all at once: one creates it and
// puts it into WAL mode, the others wait for it (round after round, as the
// moment they meet differs from run to run).
TEST_F(ImportRun, ImportsThatMakeTheStoreAtOnceAllComplete) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 20, 25));
  for (int round = 0; round < 25; ++round) {
    const std::string db = "sqlite:" + (dir / ("round" + std::to_string(round) + ".sqlite"));
    std::vector<Strings> runs;
    for (const char* exchange : {"a", "b", "c", "d"})
      runs.push_back({"import", "--db", db, "--exchange", exchange, "a.txt"});
    ASSERT_EQ(AllAtOnce(dir.path, runs), (std::vector<int>{0, 0, 0, 0})) << "round " << round;
  }
}

// A report reads while an import holds the store for writing.
TEST_F(ImportRun, AReportReadsWhileAnImportWrites) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 10, 23));
  ASSERT_EQ(ImportFiles({dir / "a.txt"}).status, 0);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "baza/calls.sqlite").c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; DELETE FROM calls", nullptr, nullptr, nullptr), SQLITE_OK);
  RunOptions o;
  o.timeoutMs = 10000;
  RunResult r = Stncalls(dir.path, {"report", "--format", "csv"}, o);
  sqlite3_close(writer);  // the writer's transaction is dropped
  EXPECT_EQ(r.status, 0) << r.err;
  int calls = 0;  // the committed calls, not the writer's deletion
  std::istringstream rows(r.out);
  for (std::string row; std::getline(rows, row);)
    if (row.find(',') != std::string::npos && row[0] != 'e') calls += std::stoi(row.substr(row.find(',') + 1));
  EXPECT_EQ(calls, 10) << r.out;
}

TEST_F(ImportRun, SchemaMigratesForwardAndANewerOneIsRefused) {
  RunResult r = RunStncalls({"report"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string db = dir / "baza/calls.sqlite";
  EXPECT_EQ(Figure(db, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(Figure(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'calls_by_%'"), 1);
  EXPECT_EQ(Figure(db, "SELECT count(*) FROM sqlite_master WHERE name = 'imports'"), 1);
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_exec(h, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
  sqlite3_close(h);
  RunResult newer = RunStncalls({"report"});
  EXPECT_EQ(newer.status, 1);
  EXPECT_NE(newer.err.find("schema version 9 is newer"), std::string::npos) << newer.err;
}

// On a terminal (a pseudo-terminal through script(1)) the import shows the
// records read and their rate, then clears that line for the summary;
// without one standard error stays empty.
TEST_F(ImportRun, ProgressOnlyOnATerminal) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 5000, 24));
  RunOptions o;
  o.cwd = dir.path;
  RunResult tty = kvt::testing::Run("/usr/bin/script",
                                    {"-qec", Bin("stncalls") + " import --exchange a a.txt", dir / "typescript"}, o);
  EXPECT_EQ(tty.status, 0) << tty.out;
  const std::string seen = Slurp(dir / "typescript");
  EXPECT_NE(seen.find("\rзаписей: 1024, "), std::string::npos) << seen;
  EXPECT_NE(seen.find(" в секунду\x1b[K"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\r\x1b[Kдобавлено звонков: 5000, уже были: 0"), std::string::npos) << seen;
  RunResult piped = ImportFiles({dir / "a.txt"}, "b");
  EXPECT_EQ(piped.err, "");
  EXPECT_NE(piped.out.find("добавлено звонков: 5000"), std::string::npos);
}

TEST_F(ImportRun, ExitStatusesOfTheCommandLine) {
  EXPECT_EQ(RunStncalls({"--help"}).status, 0);
  EXPECT_NE(RunStncalls({"--help"}).out.find("usage: stncalls import"), std::string::npos);
  RunResult bad = RunStncalls({"report", "--by", "year"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("stncalls: --by year"), std::string::npos) << bad.err;
  EXPECT_EQ(RunStncalls({"report", "--db", "mysql://x"}).status, 2);
  RunResult unopened = RunStncalls({"report", "--db", "sqlite:" + (dir / "no/such/dir/c.sqlite")});
  EXPECT_EQ(unopened.status, 1);
  EXPECT_NE(unopened.err.find("no/such/dir/c.sqlite"), std::string::npos) << unopened.err;
}

}  // namespace
}  // namespace kvt::stncalls
