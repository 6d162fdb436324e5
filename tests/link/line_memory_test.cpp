// The line found last time, kept in the working directory: read back as
// written, nothing taken from a file that is not one of its own, rewritten
// only when the line changed, and a write that fails tells why and leaves the
// file as it was.
#include "link/line_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

using kvt::link::FoundLine;
using kvt::link::LineEcho;
using kvt::testing::Slurp;
using kvt::testing::Spit;
using kvt::testing::TempDir;

TEST(LineMemory, KeepsTheLineFoundAndRecallsIt) {
  TempDir dir;
  const std::string path = dir / kvt::link::LineMemoryPath(1);
  EXPECT_EQ(kvt::link::LineMemoryPath(1), "COM2.stnserv-line");
  EXPECT_EQ(kvt::link::RecallLine(path).Speed, 0u) << "no file, no line";
  for (const FoundLine line : {FoundLine{19200, LineEcho::Present}, FoundLine{2400, LineEcho::Absent}}) {
    kvt::link::KeepLine(path, line);
    const FoundLine back = kvt::link::RecallLine(path);
    EXPECT_EQ(back.Speed, line.Speed);
    EXPECT_EQ(back.Echo, line.Echo);
  }
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  kvt::link::KeepLine(path, {2400, LineEcho::Absent});
  kvt::link::KeepLine(path, {});  // no search, or none found
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same line is not written again";
  EXPECT_EQ(kvt::link::RecallLine(path).Speed, 2400u);
}

TEST(LineMemory, TakesNothingFromAFileNotItsOwn) {
  TempDir dir;
  const std::string path = dir / "COM1.stnserv-line";
  for (const char* text :
       {"", "stnserv line 1\r\nspeed 19200\r\n", "stnserv line 1\r\nspeed 14400\r\necho yes\r\n",
        "stnserv line 1\r\nspeed 19200\r\necho maybe\r\n", "stnserv line 1\r\nspeed 19200\r\necho yes\r\nmore\r\n",
        "stnserv line 2\r\nspeed 19200\r\necho yes\r\n"}) {
    Spit(path, text);
    EXPECT_EQ(kvt::link::RecallLine(path).Speed, 0u) << text;
  }
  Spit(path, "stnserv line 1\r\nspeed 9600\r\necho no\r\n");
  EXPECT_EQ(kvt::link::RecallLine(path).Speed, 9600u);
}

TEST(LineMemory, AFailedWriteTellsWhyAndLeavesTheFile) {
  TempDir dir;
  EXPECT_EQ(kvt::link::KeepLine(dir / "none/COM1.stnserv-line", {9600, LineEcho::Present}), ENOENT);
  const std::string path = dir / "COM1.stnserv-line";
  ASSERT_EQ(kvt::link::KeepLine(path, {9600, LineEcho::Present}), 0);
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);  // where the new text would go
  EXPECT_EQ(kvt::link::KeepLine(path, {19200, LineEcho::Absent}), EISDIR);
  EXPECT_EQ(kvt::link::RecallLine(path).Speed, 9600u);
}
