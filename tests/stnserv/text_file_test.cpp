#include "stnserv/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dbase/dbf_reader.h"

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

TEST(TextFile, AppendKeepsOldLines) {
  ScratchDir dir;
  const std::string path = dir.File("kvt_dat.txt");
  std::ofstream(path, std::ios::binary) << "old 1\r\nold 2\r\nold 3\r\n";
  TextFile f;
  ASSERT_TRUE(f.Open(path, true));
  EXPECT_TRUE(f.WriteLine("new"));
  EXPECT_EQ(Slurp(path), "old 1\r\nold 2\r\nold 3\r\nnew\r\n");  // written through before Close
  EXPECT_TRUE(f.Close());
}

TEST(TextFile, OpenAndWriteFailures) {
  ScratchDir dir;
  TextFile f;
  EXPECT_FALSE(f.Open(dir.File("no/such/dir.txt"), true));
  EXPECT_FALSE(f.WriteLine("x"));
  ASSERT_TRUE(f.Open("/dev/full", false));
  EXPECT_FALSE(f.WriteLine("x"));
}
