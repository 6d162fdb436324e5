#include "stnserv/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/dbf_reader.h"

using kvt::stnserv::TextFile;
using kvt::testing_support::ScratchDir;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(TextFile, AppendKeepsAndReplaceDropsOldLines) {
  ScratchDir dir;
  const std::string path = dir.File("kvt_dat.txt");
  std::ofstream(path, std::ios::binary) << "old 1\r\nold 2\r\nold 3\r\n";
  {
    TextFile f;
    ASSERT_TRUE(f.Open(path, TextFile::Mode::Append, true));
    EXPECT_TRUE(f.WriteLine("new"));
    EXPECT_EQ(Slurp(path), "old 1\r\nold 2\r\nold 3\r\nnew\r\n");  // written through before Close
  }
  TextFile f;
  ASSERT_TRUE(f.Open(path, TextFile::Mode::Replace, false));
  EXPECT_TRUE(f.WriteLine(""));
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(Slurp(path), "\r\n");
}

TEST(TextFile, OpenAndWriteFailures) {
  ScratchDir dir;
  TextFile f;
  EXPECT_FALSE(f.Open(dir.File("no/such/dir.txt"), TextFile::Mode::Append, true));
  EXPECT_FALSE(f.WriteLine("x"));
  ASSERT_TRUE(f.Open("/dev/full", TextFile::Mode::Append, false));
  EXPECT_FALSE(f.WriteLine("x"));
}
