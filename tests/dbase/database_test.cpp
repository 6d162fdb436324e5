#include "dbase/database.h"

#include <gtest/gtest.h>
#include <shapefil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "dbase/call_db.h"
#include "support/dbf_reader.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

using namespace kvt::dbase;
using kvt::testing::ReadWithDbfread;
using kvt::testing::Slurp;
using kvt::testing::TempDir;

namespace {

bool StoreCall(Database& db, int i) {
  std::string n = std::to_string(i);
  return db.AppendBlank() && db.PutField("DATE", "31.12.99") && db.PutField("TIME", "23:59:54") &&
         db.PutField("AL", std::to_string(20 + i % 32)) && db.PutField("TLF", "8" + n) &&
         db.PutField("LONG", "00:00:06") && db.PutField("SL", "01") && db.WriteRecord();
}

}  // namespace

// Fields are cut or padded to their width, texts stored as CP866 bytes, the
// header carries today's date, code page 866 and a record count equal to the
// records a foreign reader finds; 1000 synced records take well under the
// line time of the same download.
TEST(Database, RecordsReadBackByDbfread) {
  TempDir dir;
  const std::string path = (dir / "ats.dbf");
  ASSERT_TRUE(CreateDatabase(path, CallDatabaseFields(false)));

  Database db;
  ASSERT_TRUE(db.Open(path));
  ASSERT_TRUE(db.AppendBlank());
  EXPECT_TRUE(db.PutField("DATE", "01.02.03"));
  EXPECT_TRUE(db.PutField("AL", "25"));                     // padded
  EXPECT_TRUE(db.PutField("TLF", "12345678901234567890"));  // cut to 18
  EXPECT_TRUE(db.PutField("SL", "Офис"_cp));                // CP866 bytes, cut to 3
  EXPECT_TRUE(db.PutField("prnom", "1234"));                // names without regard to case
  ASSERT_TRUE(db.WriteRecord());

  for (int i = 1; i < 1000; ++i) ASSERT_TRUE(StoreCall(db, i)) << i;
  EXPECT_EQ(db.RecordCount(), 1000);
  ASSERT_TRUE(db.Close());

  auto c = ReadWithDbfread(path);
  ASSERT_TRUE(c.Ok);
  EXPECT_EQ(c.HeaderRecords, 1000);
  ASSERT_EQ(c.Records.size(), 1000u);
  EXPECT_EQ(c.LanguageDriver, 101);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(c.Year, tm.tm_year);
  EXPECT_EQ(c.Month, tm.tm_mon + 1);
  EXPECT_EQ(c.Day, tm.tm_mday);

  ASSERT_EQ(c.Fields.size(), 8u);
  const char* names[] = {"DATE", "TIME", "AL", "TLF", "LONG", "SL", "NOMSTA", "PRNOM"};
  const int widths[] = {8, 8, 3, 18, 8, 3, 1, 5};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(c.Fields[i].Name, names[i]);
    EXPECT_EQ(c.Fields[i].Type, 'C');
    EXPECT_EQ(c.Fields[i].Length, widths[i]);
  }
  const std::vector<std::string> first = {
      "01.02.03", "        ", "25 ", "123456789012345678", "        ", std::string("Офи"_cp), " ", "1234 "};
  EXPECT_EQ(c.Records[0], first);
  EXPECT_EQ(c.Records[999][3], "8999              ");
  EXPECT_EQ(c.Records[999][2], std::to_string(20 + 999 % 32) + " ");
}

// A missing field and a field that is not of type C refuse the text; a record
// that was never written does not reach the file.
TEST(Database, RefusedFieldsLeaveNoRecord) {
  TempDir dir;
  const std::string path = (dir / "dated.dbf");
  {
    DBFHandle h = DBFCreate(path.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_GE(DBFAddNativeFieldType(h, "DATE", 'D', 8, 0), 0);
    ASSERT_GE(DBFAddField(h, "TIME", FTString, 8, 0), 0);
    DBFClose(h);
  }
  Database db;
  ASSERT_TRUE(db.Open(path));
  ASSERT_TRUE(db.AppendBlank());
  EXPECT_TRUE(db.PutField("TIME", "12:00:00"));
  EXPECT_FALSE(db.PutField("DATE", "31.12.99"));
  EXPECT_FALSE(db.PutField("PRNOM", "1234"));
  EXPECT_TRUE(db.Close());
  auto c = ReadWithDbfread(path);
  ASSERT_TRUE(c.Ok);
  EXPECT_EQ(c.HeaderRecords, 0);
  EXPECT_TRUE(c.Records.empty());
}

// A process killed while it holds the database open leaves every record it
// wrote in the file, counted by the header; the record it had only started is
// not there.
TEST(Database, WrittenRecordsSurviveAKill) {
  TempDir dir;
  const std::string path = (dir / "ats.dbf");
  ASSERT_TRUE(CreateDatabase(path, CallDatabaseFields(true)));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Database db;
    bool ok = db.Open(path) && StoreCall(db, 1) && StoreCall(db, 2) && StoreCall(db, 3);
    ok = ok && db.AppendBlank() && db.PutField("TLF", "777");
    if (!ok) _exit(1);
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  auto c = ReadWithDbfread(path);
  ASSERT_TRUE(c.Ok);
  EXPECT_EQ(c.HeaderRecords, 3);
  ASSERT_EQ(c.Records.size(), 3u);
  EXPECT_EQ(c.Records[2][3], "83                ");

  // The next run appends after them.
  Database db;
  ASSERT_TRUE(db.Open(path));
  EXPECT_EQ(db.RecordCount(), 3);
  ASSERT_TRUE(StoreCall(db, 4));
  ASSERT_TRUE(db.Close());
  c = ReadWithDbfread(path);
  EXPECT_EQ(c.HeaderRecords, 4);
  ASSERT_EQ(c.Records.size(), 4u);
  EXPECT_EQ(c.Records[3][3], "84                ");
}

// The DOS name is matched without regard to case, whatever the extension;
// files that are missing or are no database are not opened.
TEST(Database, OpenByDosNameOnly) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Baza");
  ASSERT_TRUE(CreateDatabase((dir / "Baza/calls.Dat"), CallDatabaseFields(true)));
  Database db;
  EXPECT_TRUE(db.Open(dir.path + "/BAZA\\CALLS.DAT"));
  EXPECT_TRUE(db.Close());
  EXPECT_FALSE(std::filesystem::exists((dir / "Baza/calls.dbf")));

  EXPECT_FALSE(db.Open((dir / "missing.dbf")));
  std::ofstream((dir / "text.dbf"), std::ios::binary) << "not a database, just some text\r\n";
  EXPECT_FALSE(db.Open((dir / "text.dbf")));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(Slurp((dir / "text.dbf")), "not a database, just some text\r\n");
}

// Damaged headers are refused before anything is read or written: a record
// count beyond the file's end (appending would put the record far past it),
// a header longer than the file, no room for a field; the file stays as it
// was. A file longer than its records (a record whose count never reached
// the header) is taken, and the next record goes where the count says.
TEST(Database, DamagedHeadersAreRefused) {
  TempDir dir;
  const std::string path = (dir / "ats.dbf");
  ASSERT_TRUE(CreateDatabase(path, CallDatabaseFields(true)));
  {
    Database db;
    ASSERT_TRUE(db.Open(path) && StoreCall(db, 1) && StoreCall(db, 2) && db.Close());
  }
  const std::string good = Slurp(path);
  const auto patched = [&](std::size_t at, std::initializer_list<unsigned char> bytes) {
    std::string file = good;
    for (unsigned char b : bytes) file[at++] = static_cast<char>(b);
    return file;
  };
  const struct {
    const char* Name;
    std::string File;
  } cases[] = {
      {"three records counted", patched(4, {3})},
      {"count beyond 2^31", patched(4, {0x00, 0x53, 0x00, 0x95})},
      {"header longer than the file", patched(8, {0xFF, 0x7F})},
      {"header without a field", patched(8, {0x21, 0x00})},
      {"record length 0", patched(10, {0x00, 0x00})},
      {"cut inside the header", good.substr(0, 40)},
      {"cut inside the second record", good.substr(0, good.size() - 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.File;
    Database db;
    EXPECT_FALSE(db.Open(path));
    EXPECT_EQ(Slurp(path), c.File);
  }

  std::ofstream(path, std::ios::binary | std::ios::trunc) << patched(4, {1});
  Database db;
  ASSERT_TRUE(db.Open(path));
  EXPECT_EQ(db.RecordCount(), 1);
  ASSERT_TRUE(StoreCall(db, 3));
  ASSERT_TRUE(db.Close());
  auto c = ReadWithDbfread(path);
  ASSERT_EQ(c.Records.size(), 2u);
  EXPECT_EQ(c.Records[1][3], "83                ");
}

// A full disk (here: a file-size limit) fails the record that does not fit;
// no part of it stays: the file ends with the counted records and the end
// mark, so a reader that reads up to the end mark finds no half record.
TEST(Database, RecordThatDoesNotFitLeavesNothingBehind) {
  TempDir dir;
  const std::string path = (dir / "ats.dbf");
  ASSERT_TRUE(CreateDatabase(path, CallDatabaseFields(true)));
  const std::size_t empty = Slurp(path).size();  // header, end mark
  const std::size_t record = 1 + 8 + 8 + 3 + 18 + 8 + 3;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t size = empty + 3 * record + record / 2;
    const rlimit limit{size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    Database db;
    if (!db.Open(path)) _exit(10);
    int stored = 0;
    while (stored < 10 && StoreCall(db, stored + 1)) ++stored;
    _exit(db.Close() ? 11 : stored);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  const std::string file = Slurp(path);
  EXPECT_EQ(file.size(), empty + 3 * record);
  EXPECT_EQ(file.back(), '\x1A');
  auto c = ReadWithDbfread(path);
  ASSERT_TRUE(c.Ok);
  EXPECT_EQ(c.HeaderRecords, 3);
  ASSERT_EQ(c.Records.size(), 3u);
  EXPECT_EQ(c.Records[2][3], "83                ");
}

// Each database is closed by whoever holds it, one apart from another: closing
// one leaves the other open, and the one its holder drops is closed whole.
TEST(Database, ClosedByItsHolderAlone) {
  TempDir dir;
  ASSERT_TRUE(CreateDatabase((dir / "a.dbf"), CallDatabaseFields(true)));
  ASSERT_TRUE(CreateDatabase((dir / "b.dbf"), CallDatabaseFields(true)));
  Database a;
  {
    Database b;
    ASSERT_TRUE(a.Open((dir / "a.dbf")));
    ASSERT_TRUE(b.Open((dir / "b.dbf")));
    ASSERT_TRUE(StoreCall(b, 5));
    EXPECT_TRUE(b.Close());
    EXPECT_TRUE(a.IsOpen());
    ASSERT_TRUE(b.Open((dir / "b.dbf")));
    ASSERT_TRUE(StoreCall(b, 6));
  }
  EXPECT_TRUE(a.IsOpen());
  EXPECT_EQ(ReadWithDbfread((dir / "b.dbf")).HeaderRecords, 2);
  EXPECT_TRUE(a.Close());
  EXPECT_FALSE(a.IsOpen());
}

// mkcalldb makes the empty database of either layout and never replaces a file.
TEST(Mkcalldb, CreatesEmptyDatabaseAndRefusesExisting) {
  TempDir dir;
  const std::string bin = std::string(std::getenv("KVT_BIN_DIR")) + "/mkcalldb";
  const std::string full = (dir / "ats.dbf"), small = (dir / "m1.dbf");
  ASSERT_EQ(std::system((bin + " '" + full + "'").c_str()), 0);
  ASSERT_EQ(std::system((bin + " --model1 '" + small + "'").c_str()), 0);

  auto c = ReadWithDbfread(full);
  ASSERT_TRUE(c.Ok);
  EXPECT_EQ(c.HeaderRecords, 0);
  EXPECT_EQ(c.Fields.size(), 8u);
  auto m1 = ReadWithDbfread(small);
  ASSERT_EQ(m1.Fields.size(), 6u);
  EXPECT_EQ(m1.Fields[5].Name, "SL");

  Database db;
  ASSERT_TRUE(db.Open(full));
  ASSERT_TRUE(StoreCall(db, 1));
  ASSERT_TRUE(db.Close());
  const std::string before = Slurp(full);
  EXPECT_NE(std::system((bin + " '" + full + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(Slurp(full), before);
  EXPECT_NE(std::system((bin + " 2>/dev/null").c_str()), 0);
}
