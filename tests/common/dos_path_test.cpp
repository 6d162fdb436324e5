/*
 * Builds a small folder tree on disk and checks that DOS-style paths, with backslashes and any
 * letter case, resolve to the names really there.
 */
#include "common/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace kvt::common;
namespace fs = std::filesystem;

TEST(DosPath, ResolvesCaseAndSeparators) {
  // The process id in the name keeps test runs going on at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("dospath_" + std::to_string(getpid()));
  fs::create_directories(dir / "Baza");
  std::ofstream(dir / "Baza" / "ATS.dbf") << "x";
  const std::string base = dir.string() + "/";
  struct Case {
    std::string in, out;
  };
  // Below a folder that does not exist the names stay as written and just the separators change; a
  // doubled slash shrinks to one, but a "." part is kept.
  const Case cases[] = {
      {base + "baza\\ats.dbf", base + "Baza/ATS.dbf"},        {base + "BAZA\\ATS.DBF", base + "Baza/ATS.dbf"},
      {base + "baza\\new.txt", base + "Baza/new.txt"},  // new file: name as written
      {base + "nodir\\Sub\\f.dat", base + "nodir/Sub/f.dat"}, {base + "Baza//./ATS.dbf", base + "Baza/./ATS.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDosPath(c.in), c.out);
  EXPECT_TRUE(FileExists(base + "BAZA\\ats.DBF"));
  // The name does resolve to Baza, but a folder does not count as a file.
  EXPECT_FALSE(FileExists(base + "baza"));
  EXPECT_EQ(CheckWriteAccess(base + "baza\\ats.dbf"), WriteAccess::Writable);
  EXPECT_EQ(CheckWriteAccess(base + "baza\\none.dbf"), WriteAccess::Missing);
  fs::remove_all(dir);
}
