#include "common/temp_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace kvt::testing {
namespace {

volatile sig_atomic_t g_marked = 0;
void Mark(int) { g_marked = 1; }
void EndByDefault(int sig) {
  signal(sig, SIG_DFL);
  raise(sig);
}

// A temporary file goes when a catchable signal ends the program, by the
// default or by a handler found in place that goes back to the default; a
// handler that keeps the program going (one that only marks the run) keeps
// it, for the program still writes it.
TEST(TempFiles, RemovedOnlyWhenTheSignalEndsTheProgram) {
  struct Case {
    const char* What;
    void (*Before)(int);  // nullptr: the default
    int Signal;
    bool Ends;
  } cases[] = {
      {"default", nullptr, SIGTERM, true},
      {"default", nullptr, SIGHUP, true},
      {"a handler that ends the program", EndByDefault, SIGINT, true},
      {"a handler that keeps it going", Mark, SIGTERM, false},
      {"a handler that keeps it going", Mark, SIGINT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.What) + " " + strsignal(c.Signal));
    TempDir dir;
    const std::string path = dir / "list.tmp.A1b2C3";
    std::ofstream(path) << "half";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.Before) signal(c.Signal, c.Before);
      common::RegisterTempFile(path.c_str());
      raise(c.Signal);
      _exit(g_marked ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.Ends) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(std::filesystem::exists(path), !c.Ends);
  }
}

}  // namespace
}  // namespace kvt::testing
