// The read-only reader: the whole records a database holds, each field as
// stored, deleted records marked; a file with no sound header is refused, and reading
// never changes a byte of the file.
#include "dbase/database_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dbase/call_db.h"
#include "dbase/database.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

using namespace kvt::dbase;
using kvt::testing::Slurp;
using kvt::testing::TempDir;

namespace {

TEST(DatabaseReader, ReadsWhatWasWrittenAndChangesNothing) {
  TempDir dir;
  const std::string path = dir / "calls.dat";  // any name, not only .dbf
  ASSERT_TRUE(CreateDatabase(path, CallDatabaseFields(false)));
  {
    Database db;
    ASSERT_TRUE(db.Open(path));
    for (const char* al : {"25", "31"})
      ASSERT_TRUE(db.AppendBlank() && db.PutField("AL", al) && db.PutField("TLF", "Иван"_cp) && db.WriteRecord());
  }
  const std::string before = Slurp(path);
  DatabaseReader r;
  ASSERT_TRUE(r.Open(path));
  EXPECT_EQ(r.RecordCount(), 2);
  EXPECT_EQ(r.CharFieldWidth("TLF"), 18);
  EXPECT_EQ(r.CharFieldWidth("NONE"), 0);
  ASSERT_TRUE(r.Read(1));
  EXPECT_FALSE(r.Deleted());
  EXPECT_EQ(r.Field("AL"), "31 ");
  EXPECT_EQ(r.Field("tlf"), std::string("Иван"_cp) + std::string(14, ' '));
  EXPECT_FALSE(r.Read(2));
  r.Close();
  EXPECT_EQ(Slurp(path), before);
}

TEST(DatabaseReader, RefusesWhatIsNoSoundDatabase) {
  TempDir dir;
  ASSERT_TRUE(CreateDatabase(dir / "ok.dbf", CallDatabaseFields(true)));
  std::string bytes = Slurp(dir / "ok.dbf");
  bytes[4] = 9;  // counts nine records the file does not hold
  std::ofstream(dir / "counted.dbf", std::ios::binary) << bytes;
  std::ofstream(dir / "text.dbf", std::ios::binary) << "20240601,\"10:00:00\"\r\n";
  DatabaseReader r;
  for (const char* name : {"text.dbf", "missing.dbf"}) EXPECT_FALSE(r.Open(dir / name)) << name;
  EXPECT_TRUE(r.Open(dir / "ok.dbf"));
  ASSERT_TRUE(r.Open(dir / "counted.dbf"));  // the records it holds, not those the header counts
  EXPECT_EQ(r.HeaderCount(), 9);
  EXPECT_EQ(r.RecordCount(), 0);
  EXPECT_FALSE(r.Read(0));
}

}  // namespace
