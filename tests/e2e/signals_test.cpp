// A run ended by a catchable signal leaves no temporary file behind: the
// program-number list being built (a temporary without a name, or
// "Prnom.tmp.XXXXXX.tmp" where the file system needs one) is removed, and
// the exchange keeps every record.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

bool Logged(const Exchange& x, const std::string& code) {
  const Strings requests = x.Requests(false);
  return std::find(requests.begin(), requests.end(), code) != requests.end();
}

// The program holds a temporary file in dir: one of its own name there, or
// one without a name (shown as deleted among its open files).
bool BuildsIn(pid_t pid, const std::string& dir, const Strings& names) {
  for (const std::string& name : names)
    if (name.rfind("Prnom.tmp.", 0) == 0) return true;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string to = std::filesystem::read_symlink(fd.path(), ec).string();
    if (to.rfind(dir + "/", 0) == 0 && to.find("(deleted)") != std::string::npos) return true;
  }
  return false;
}

Strings FilesIn(const std::string& dir) {
  Strings names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

// The number table of the first station goes unanswered, so the run stays
// in the list's step until the signal comes.
TEST(Signals, NoTemporaryFileLeftBehind) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    Exchange x(dir.path, {"--speed", "19200", "--model", "2", "--records", "4", "--fault", "silence:4001:1:0"});
    ASSERT_TRUE(x.Started());
    RunOptions o;
    o.cwd = dir.path;
    o.env = {{"KVT_COM1", x.Slave()}};
    testing::Child serv;
    ASSERT_TRUE(serv.Start(Bin("stnserv"), {"/n:1", "/s:19200", "/b:1"}, o));
    const long deadline = testing::NowMsec() + 10000;
    while (!Logged(x, "4001") && testing::NowMsec() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Logged(x, "4001"));
    EXPECT_TRUE(BuildsIn(serv.Pid(), dir.path, FilesIn(dir.path))) << "the list is being built";
    serv.Signal(sig);
    EXPECT_EQ(serv.Wait(5000), 128 + sig);
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_EQ(x.Kept(), x.Original());
    Strings expected = {"baza", "exchange.hex", "exchange.state", "requests.log"};
    Strings found = FilesIn(dir.path);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace kvt::e2e
