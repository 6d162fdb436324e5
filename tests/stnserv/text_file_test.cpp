#include "stnserv/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/temp_dir.h"

using kvt::stnserv::TextFile;
using kvt::testing::Slurp;
using kvt::testing::TempDir;

TEST(TextFile, AppendKeepsOldLines) {
  TempDir dir;
  const std::string path = (dir / "kvt_dat.txt");
  std::ofstream(path, std::ios::binary) << "old 1\r\nold 2\r\nold 3\r\n";
  TextFile f;
  ASSERT_TRUE(f.Open(path, true));
  EXPECT_TRUE(f.WriteLine("new"));
  EXPECT_EQ(Slurp(path), "old 1\r\nold 2\r\nold 3\r\nnew\r\n");  // written through before Close
  EXPECT_TRUE(f.Close());
}

TEST(TextFile, OpenAndWriteFailures) {
  TempDir dir;
  TextFile f;
  EXPECT_FALSE(f.Open((dir / "no/such/dir.txt"), true));
  EXPECT_FALSE(f.WriteLine("x"));
  ASSERT_TRUE(f.Open("/dev/full", false));
  EXPECT_FALSE(f.WriteLine("x"));
}

// On a full disk (here: a file-size limit) the line that does not fit leaves
// nothing of itself: the file ends with the last whole line.
TEST(TextFile, LineThatDoesNotFitIsCutOffAgain) {
  TempDir dir;
  const std::string path = (dir / "kvt_dat.txt");
  std::ofstream(path, std::ios::binary) << "earlier\r\n";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    TextFile f;
    if (!f.Open(path, true)) _exit(10);
    int written = 0;
    while (written < 10 && f.WriteLine("0123456789")) ++written;
    _exit(written);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);  // 9 + 2 x 12 bytes fit in 40, the third line does not
  EXPECT_EQ(Slurp(path), "earlier\r\n0123456789\r\n0123456789\r\n");
}

// The last wanted line, found backwards past lines that are not wanted (a
// listing's headers) across reading blocks, and never a cut line at the end.
TEST(TextFile, LastWantedLine) {
  const std::string headers = [] {
    std::string h;
    for (int i = 0; i < 200; ++i) h += "\r\n       header " + std::to_string(i) + "\r\n       columns\r\n";
    return h;
  }();
  struct Case {
    std::string Text;
    const char* Last;
  } cases[] = {
      {"", ""},
      {"one\r\n", "one"},
      {"one\r\ntwo\r\n", "two"},
      {"one\r\ntwo\r\nthr", "two"},
      {"one\r\n       header\r\n\r\n", "one"},
      {"first\r\n" + headers, "first"},
      {headers, ""},
      {"\r\n       header\r\n", ""},
  };
  const auto wanted = [](const std::string& line) { return !line.empty() && line[0] != ' '; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 40));
    TempDir dir;
    const std::string path = (dir / "kvt_dat.txt");
    std::ofstream(path, std::ios::binary) << c.Text;
    TextFile f;
    ASSERT_TRUE(f.Open(path, true));
    EXPECT_EQ(f.LastLineWhere(wanted), c.Last);
  }
}
