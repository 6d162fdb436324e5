// stncalls import into SQLite as a process: every call once however often
// and in whatever state its file is imported, damaged files refused, texts
// kept as they are, a download's file waited for, two imports at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "calls_rig.h"
#include "dbase/call_db.h"
#include "dbase/database.h"
#include "dbase/database_reader.h"
#include "old_store.h"
#include "stncalls/schema.h"
#include "stncalls/store.h"
#include "stnserv/output_lock.h"
#include "support/small_disk.h"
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
// adds nothing that is there; calls equal in every field are each kept.
TEST_F(ImportRun, GrownRotatedAndShrunkFilesAddOnlyWhatIsMissing) {
  const std::string all = dir / "all.txt";
  ASSERT_TRUE(Generate(all, 3, 1, 1, 300, 11));
  Strings lines = LinesOf(all);
  lines.insert(lines.begin() + 100, lines[99]);      // one call twice, as the exchange may hold it
  lines.insert(lines.begin() + 250, 2, lines[249]);  // and one three times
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
  EXPECT_NE(rotated.out.find("добавлено звонков: 103, уже были: 200"), std::string::npos) << rotated.out;
  write("kvt_dat.txt", 250, lines.size());  // shrunk to its last part (the tripled call's later copies first)
  RunResult shrunk = ImportFiles({dir / "kvt_dat.txt"});
  EXPECT_NE(shrunk.out.find("добавлено звонков: 0, уже были: 53"), std::string::npos) << shrunk.out;
  EXPECT_EQ(Calls(), 303);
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

// A damaged record is told with its line and field and passed over; the
// whole records after it are imported, and the status says there was damage.
TEST_F(ImportRun, DamagedRecordsAreToldAndPassedOver) {
  struct Case {
    int Kind;
    int Line;        // of the 20 records (the listing's three header lines before them)
    const char* At;  // the text is written over from the first place of this, "" the line's start
    const char* With;
    const char* Told;
  };
  const Case cases[] = {
      {2, 11, "", "41", "строка 14: неверная дата \"41-"},
      {3, 5, "", "20270231", "строка 5: неверная дата \"20270231\""},
      {3, 7, ",\"", ",x", "строка 7: знак 10 не на месте: поле \"время начала\""},
      {3, 9, ",\"", ",\"12\x1b]0;PWNED\x07\x1b[2J  ", "строка 9: в поле \"номер\" управляющий знак 0x1B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Told);
    const std::string file = dir / ("kvt_dat" + std::to_string(c.Line) + ".txt");
    ASSERT_TRUE(Generate(file, c.Kind, 1, 1, 20, c.Line));
    Strings lines = LinesOf(file);
    std::string& line = lines[(c.Kind == 2 ? 3 : 0) + c.Line - 1];
    const std::string with = c.With;
    const std::size_t at = *c.At == 0 ? 0 : with.size() > 2 ? line.rfind(c.At) : line.find(c.At);
    line.replace(at, with.size(), with);
    std::string text;
    for (const std::string& l : lines) text += l;
    Spit(file, text);
    const long long before = Calls() < 0 ? 0 : Calls();
    RunResult r = ImportFiles({file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.Told), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("повреждённых записей пропущено: 1, целых взято: 19"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(Calls() - before, 19);
  }

  ASSERT_TRUE(dbase::CreateDatabase(dir / "edited.dbf", dbase::CallDatabaseFields(true)));
  {
    dbase::Database db;
    ASSERT_TRUE(db.Open(dir / "edited.dbf"));
    for (const char* date : {"29.06.24", "31.13.24", "31.02.24", "30.06.24"})  // two edited by hand
      ASSERT_TRUE(db.AppendBlank() && db.PutField("DATE", date) && db.PutField("TIME", "10:00:06") &&
                  db.PutField("AL", " 25") && db.PutField("LONG", "00:00:06") && db.PutField("SL", " 1") &&
                  db.WriteRecord());
  }
  const long long before = Calls();
  RunResult edited = ImportFiles({dir / "edited.dbf"});
  EXPECT_EQ(edited.status, 1);
  EXPECT_NE(edited.err.find("edited.dbf: запись 2: неверная дата \"31.13.24\"; запись пропущена"), std::string::npos)
      << edited.err;
  EXPECT_NE(edited.err.find("edited.dbf: запись 3: неверная дата \"31.02.24\""), std::string::npos) << edited.err;
  EXPECT_EQ(Calls() - before, 2);
}

// A cut or miscounted database gives every whole record it holds and says
// what its header and the file disagree on.
TEST_F(ImportRun, ADatabaseIsReadAsFarAsItsWholeRecordsGo) {
  ASSERT_TRUE(Generate(dir / "ats.dbf", 1, 1, 1, 50, 13));
  const std::string whole = Slurp(dir / "ats.dbf");
  const int headerLength = static_cast<unsigned char>(whole[8]) | static_cast<unsigned char>(whole[9]) << 8;
  const int recordLength = static_cast<unsigned char>(whole[10]) | static_cast<unsigned char>(whole[11]) << 8;
  auto counted = [&](std::string bytes, int records) {
    bytes[4] = static_cast<char>(records);
    return bytes;
  };
  std::string grown = whole.substr(0, whole.size() - 1);  // ten more records than the header counts
  for (int i = 0; i < 10; ++i) grown += whole.substr(headerLength + i * recordLength, recordLength);
  grown += '\x1a';
  struct Case {
    const char* Name;
    std::string Bytes;
    long long Calls;
    const char* Told;
  };
  const Case cases[] = {
      {"more.dbf", counted(whole, 60), 50, "заголовок базы считает записей: 60, в файле целых: 50; взяты все"},
      {"fewer.dbf", counted(grown, 50), 60, "заголовок базы считает записей: 50, в файле целых: 60; взяты все"},
      {"cut.dbf", whole.substr(0, headerLength + 30 * recordLength + 7), 30,
       "заголовок базы считает записей: 50, в файле целых: 30 и часть записи (7 байт), она не взята"},
  };
  for (const Case& c : cases) {
    Spit(dir / c.Name, c.Bytes);
    RunResult r = RunStncalls({"import", "--exchange", c.Name, c.Name});
    EXPECT_EQ(r.status, 1) << c.Name;
    EXPECT_NE(r.err.find(std::string(c.Name) + ": " + c.Told), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("добавлено звонков: " + std::to_string(c.Calls) + ","), std::string::npos) << r.out;
  }
}

// Files that are none of stnserv's outputs are refused as such, 0 calls.
TEST_F(ImportRun, WhatIsNoOutputOfStnservIsRefused) {
  ASSERT_TRUE(Generate(dir / "ats.dbf", 1, 1, 1, 5, 13));
  std::string otherVersion = Slurp(dir / "ats.dbf");
  otherVersion[0] = '\x30';
  std::string noise;
  std::mt19937 dice(7);
  for (int i = 0; i < 3000; ++i) noise += static_cast<char>(dice() % 250 + 1 == '\n' ? 'x' : dice() % 250 + 1);
  noise[0] = '\x8b';
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Told;
  };
  const Case cases[] = {
      {"foxpro.dbf", otherVersion, "база dBASE с байтом версии 0x30, а stnserv пишет базы dBASE III"},
      {"noise.bin", noise, "это не вывод stnserv"},
      {"long.txt", "1" + std::string(100000, 'x'), "строка 1: длиннее 4096 знаков, это не запись stnserv"},
      {"broken.dbf", std::string("\x03\x7c\x06\x1d\x05\x00\x00\x00\x41\x00", 10), "повреждённая база dBASE"},
      {"none.txt", "", "none.txt: нет такого файла"},
  };
  for (const Case& c : cases) {
    if (!c.Bytes.empty()) Spit(dir / c.Name, c.Bytes);
    RunResult r = ImportFiles({dir / c.Name});
    EXPECT_EQ(r.status, 1) << c.Name;
    EXPECT_NE(r.err.find(c.Told), std::string::npos) << r.err;
  }
  EXPECT_LE(Calls(), 0);
}

// An older call database with a 12-wide TLF cuts the longer numbers, so its
// calls and the text's of the same exchange cannot be matched: the second
// form is refused with the reason, whichever comes first.
TEST_F(ImportRun, CutNumbersAndWholeOnesOfOneExchangeAreNotMixed) {
  ASSERT_TRUE(Generate(dir / "wide.dbf", 1, 1, 1, 60, 19));
  ASSERT_TRUE(Generate(dir / "kvt_dat.txt", 3, 1, 1, 60, 19));
  std::vector<dbase::CharField> fields = dbase::CallDatabaseFields(true);
  for (dbase::CharField& f : fields)
    if (std::string(f.Name) == "TLF") f.Width = 12;
  ASSERT_TRUE(dbase::CreateDatabase(dir / "ats.dbf", fields));
  {
    dbase::DatabaseReader wide;
    dbase::Database narrow;
    ASSERT_TRUE(wide.Open(dir / "wide.dbf") && narrow.Open(dir / "ats.dbf"));
    for (int i = 0; i < wide.RecordCount(); ++i) {
      ASSERT_TRUE(wide.Read(i) && narrow.AppendBlank());
      for (const char* name : {"DATE", "TIME", "AL", "TLF", "LONG", "SL"})
        ASSERT_TRUE(narrow.PutField(name, wide.Field(name)));
      ASSERT_TRUE(narrow.WriteRecord());
    }
  }
  struct Case {
    const char* First;
    const char* Second;
    const char* Told;
  };
  for (Case c : {Case{"kvt_dat.txt", "ats.dbf",
                      "номера звонков в нём до 12 знаков, а в хранилище у станции уже есть"
                      " звонки с номерами до 18 знаков"},
                 Case{"ats.dbf", "kvt_dat.txt", "номера звонков в нём до 18 знаков"}}) {
    const std::string exchange = std::string("first ") + c.First;
    ASSERT_EQ(RunStncalls({"import", "--exchange", exchange, c.First}).status, 0);
    RunResult second = RunStncalls({"import", "--exchange", exchange, c.Second});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find(std::string(c.Second) + ": " + c.Told), std::string::npos) << second.err;
  }
  EXPECT_EQ(Calls(), 120);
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

TEST_F(ImportRun, ExchangesNamedByPathBecomeOne) {
  const std::string db = dir / "baza/calls.sqlite";
  StoreUrl url;
  std::string reason;
  ASSERT_TRUE(ParseStoreUrl("sqlite:" + db, url, reason));
  ASSERT_NE(OpenStoreAtVersion(url, 3, reason), nullptr) << reason;  // the program before
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  for (const std::string& sql : OldStoreOfOneExchange())
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(h);
  sqlite3_close(h);
  ExpectOneExchange(dir, "sqlite:" + db, [&](const std::string& sql) { return Figure(db, sql); });
}

// Without --exchange every file of a folder set-up is one exchange's: the
// folder copied or renamed, a hard link, or the name the systemd unit gives
// add nothing.
TEST_F(ImportRun, AnExchangeIsOneWhereverItsFilesLie) {
  ASSERT_TRUE(Generate(dir / "baza/ats.dbf", 1, 2, 1, 60, 17));
  ASSERT_TRUE(Generate(dir / "kvt_dat.txt", 3, 2, 1, 60, 17));
  EXPECT_EQ(RunStncalls({"import", "baza/ats.dbf", "kvt_dat.txt"}).status, 0);
  std::filesystem::copy(dir / "baza", dir / "copy");
  std::filesystem::create_hard_link(dir / "kvt_dat.txt", dir / "copy/linked.txt");
  for (const Strings& args : {Strings{"import", "copy/ats.dbf", "copy/linked.txt"},
                              Strings{"import", "--exchange", "exchange1", "baza/ats.dbf"}}) {
    RunResult r = RunStncalls(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("добавлено звонков: 0, уже были:"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Calls(), 60);
}

TEST_F(ImportRun, SchemaMigratesForwardAndANewerOneIsLeftAsItWas) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 5, 26));
  ASSERT_EQ(ImportFiles({dir / "a.txt"}).status, 0);
  const std::string db = dir / "baza/calls.sqlite";
  EXPECT_EQ(Figure(db, "PRAGMA user_version"), kSchemaVersion);
  EXPECT_EQ(Figure(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'calls_by_%'"), 1);
  const std::string newer = dir / "newer.sqlite";  // a store of a newer program, not in WAL mode
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &h), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE t (x); PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
  const std::string before = Slurp(newer);
  for (const char* command : {"import", "report"}) {
    Strings args = {command, "--db", "sqlite:" + newer};
    if (std::string(command) == "import") args.push_back("a.txt");
    RunResult r = RunStncalls(args);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("хранилище версии 9, а эта программа знает версии до " + std::to_string(kSchemaVersion)),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(Slurp(newer), before);
}

// A report opens the store for reading only: a missing one is an error that
// says to import first and is not made; an older one is read as it is; a
// user who may only read a store in a shared folder reads it, leaves no file
// of theirs beside it, and the owner's next import works.
TEST_F(ImportRun, AReportOnlyReads) {
  RunResult missing = RunStncalls({"report", "--db", "sqlite:typo.sqlite"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("stncalls: typo.sqlite: нет хранилища; сначала импортируйте звонки"), std::string::npos)
      << missing.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "typo.sqlite"));

  const std::string older = dir / "older.sqlite";
  StoreUrl url;
  std::string reason;
  ASSERT_TRUE(ParseStoreUrl("sqlite:" + older, url, reason));
  ASSERT_NE(OpenStoreAtVersion(url, 2, reason), nullptr) << reason;
  EXPECT_EQ(RunStncalls({"report", "--db", "sqlite:" + older}).status, 0);
  EXPECT_EQ(Figure(older, "PRAGMA user_version"), 2);

  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 5, 27));
  ASSERT_EQ(ImportFiles({dir / "a.txt"}).status, 0);
  chmod(dir.path.c_str(), 0777);  // a folder everyone may write
  chmod((dir / "baza").c_str(), 0777);
  chmod((dir / "baza/calls.sqlite").c_str(), 0644);
  for (const char* shared : {"baza/calls.sqlite-wal", "baza/calls.sqlite-shm"}) {
    std::filesystem::remove(dir / shared);  // as a store of the program before left them
    RunOptions o;
    o.cwd = dir.path;
    RunResult reader = kvt::testing::Run(
        "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--", Bin("stncalls"), "report"}, o);
    EXPECT_EQ(reader.status, 0) << reader.err;
    EXPECT_NE(reader.out.find("Итого"), std::string::npos) << reader.out;
    for (const auto& e : std::filesystem::directory_iterator(dir / "baza")) {
      struct stat st {};
      ASSERT_EQ(stat(e.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 0u) << e.path() << " made by the reader";
    }
    ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 5, 28));
    RunResult owner = ImportFiles({dir / "a.txt"});
    EXPECT_EQ(owner.status, 0) << owner.err;
    EXPECT_EQ(std::filesystem::file_size(dir / "baza/calls.sqlite-wal"), 0u);  // kept for the readers, empty
    EXPECT_TRUE(std::filesystem::exists(dir / "baza/calls.sqlite-shm"));
  }
}

// On a terminal (a pseudo-terminal through script(1)) the import shows each
// stage: a file read with its share, records and rate, its calls added to
// the store, the commit; then it clears that line for the summary. Without
// one standard error stays empty.
TEST_F(ImportRun, ProgressOnlyOnATerminal) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 5000, 24));
  RunOptions o;
  o.cwd = dir.path;
  RunResult tty = kvt::testing::Run("/usr/bin/script",
                                    {"-qec", Bin("stncalls") + " import --exchange a a.txt", dir / "typescript"}, o);
  EXPECT_EQ(tty.status, 0) << tty.out;
  const std::string seen = Slurp(dir / "typescript");
  for (const char* stage :
       {"\rфайл 1 из 1 (a.txt): чтение\x1b[K", "\rфайл 1 из 1 (a.txt): чтение 20%, записей 1024, ",
        "\rфайл 1 из 1 (a.txt): добавление в хранилище, записей 5000\x1b[K", "\rзапись хранилища на диск\x1b[K"})
    EXPECT_NE(seen.find(stage), std::string::npos) << stage << "\n" << seen;
  EXPECT_NE(seen.find("\r\x1b[Kдобавлено звонков: 5000, уже были: 0"), std::string::npos) << seen;
  RunResult piped = ImportFiles({dir / "a.txt"}, "b");
  EXPECT_EQ(piped.err, "");
  EXPECT_NE(piped.out.find("добавлено звонков: 5000"), std::string::npos);
}

// Each end of the command line with its status, the reason once, in the
// suite's language, and where it came from.
TEST_F(ImportRun, ExitStatusesOfTheCommandLine) {
  struct Case {
    Strings Args;
    const char* DbInEnvironment;
    int Status;
    const char* Out;
    const char* Err;
  };
  const Case cases[] = {
      {{"--help"}, "", 0, "Использование: stncalls import", ""},
      {{"/?"}, "", 3, "Использование: stncalls import", ""},
      {{"report", "--by", "year"},
       "",
       2,
       "",
       "stncalls: --by year: extension, trunk, number, day, hour, month, week, exchange или program\nИспользование"},
      {{"report", "--db", "mysql://kvt:secret@db/x"},
       "",
       2,
       "",
       "stncalls: --db mysql://kvt:***@db/x: хранилище задают"},
      {{"report"}, "mysql://db/x", 2, "", "stncalls: KVT_CALLS_DB=mysql://db/x: хранилище задают"},
      {{"import", "--db", "sqlite:no/such/dir/c.sqlite", "a.txt"},
       "",
       1,
       "",
       "stncalls: no/such/dir/c.sqlite: нет такого файла или папки\n"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.cwd = dir.path;
    if (*c.DbInEnvironment) o.env = {{"KVT_CALLS_DB", c.DbInEnvironment}};
    RunResult r = Stncalls(dir.path, c.Args, o);
    EXPECT_EQ(r.status, c.Status) << c.Args[0];
    EXPECT_EQ(r.out.rfind(c.Out, 0), 0u) << r.out;
    EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("secret"), std::string::npos);
  }
}

// Every output that cannot be written whole ends with 1 and its reason, and
// leaves no part of itself: standard output cut back to where it began, a
// chart never written in part. The full disk is a small memory file system
// filled up (as root, in a private mount namespace).
TEST_F(ImportRun, AFailedWriteIsToldAndLeavesNothingHalf) {
  ASSERT_TRUE(Generate(dir / "a.txt", 3, 1, 1, 3000, 29, 60));
  RunOptions o;
  o.cwd = dir.path;
  const std::string bin = Bin("stncalls");
  RunResult import = kvt::testing::Run("/bin/sh", {"-c", bin + " import a.txt >/dev/full"}, o);
  EXPECT_EQ(import.status, 1);
  EXPECT_NE(import.err.find("стандартный вывод: не записан: нет места на диске"), std::string::npos) << import.err;
  for (const char* command : {" report --by number", " list", " list --format json"}) {
    RunResult full = kvt::testing::Run("/bin/sh", {"-c", bin + command + " >/dev/full"}, o);
    EXPECT_EQ(full.status, 1) << command;
    EXPECT_EQ(full.err, "stncalls: стандартный вывод: не записан: нет места на диске\n") << command;
  }

  if (!kvt::testing::TmpfsUsable(dir)) GTEST_SKIP() << "no private mount of a small file system here";
  std::filesystem::create_directory(dir / "disk");
  const char* onFullDisk = R"(mount -t tmpfs -o size=64k kvt-full disk || exit 99
printf 'kept\n' >disk/out.csv; printf '<svg/>' >disk/days.svg; cat /dev/zero >disk/filler 2>/dev/null
"$0" report --by number --format csv >>disk/out.csv; echo "report $?" >&2
"$0" list --format csv >>disk/out.csv; echo "list $?" >&2
"$0" chart --by day --out disk/days.svg; echo "chart $?" >&2
cat disk/out.csv disk/days.svg)";
  RunResult r = kvt::testing::Run("/usr/bin/unshare", {"-m", "/bin/sh", "-c", onFullDisk, bin}, o);
  EXPECT_NE(r.err.find("стандартный вывод: не записан: нет места на диске\nreport 1\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("стандартный вывод: не записан: нет места на диске\nlist 1\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("disk/days.svg: нет места на диске\nchart 1\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "kept\n<svg/>");
}

}  // namespace
}  // namespace kvt::stncalls
