// A run ended by a catchable signal leaves no temporary file behind: the
// program-number list being built (a temporary without a name, or
// "Prnom.tmp.XXXXXX.tmp" where the file system needs one) is removed, and
// the exchange keeps every record; a file put in place (a parameter file,
// the settings) is the old one or the new one, with no temporary beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "e2e_rig.h"
#include "support/tmux_session.h"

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

// strace delivering the signal as the program enters the system call: it
// lands right after the call, as a signal at that moment would.
Strings SignalAt(const std::string& call, int sig, const Strings& program) {
  Strings args = {"-f",
                  "-o",
                  "/dev/null",
                  "-e",
                  "trace=" + call,
                  "-e",
                  "inject=" + call + ":signal=" + std::to_string(sig) + ":when=1"};
  args.insert(args.end(), program.begin(), program.end());
  return args;
}

Strings LeftBeside(const std::string& dir, const Strings& expected) {
  Strings left;
  for (const std::string& name : FilesIn(dir))
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) left.push_back(name);
  return left;
}

// A handled signal while a file is put in place, in the moments its
// temporary has a name (just linked into the folder, just renamed over the
// file): the file is the old one or the new one, and no temporary is left.
TEST(Signals, NoNamedTemporaryLeftWhenAFileIsPutInPlace) {
  if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  const std::string in = Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat");
  for (const char* call : {"linkat", "rename"})
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(call) + ", " + strsignal(sig));
      TempDir dir;
      Spit(dir / "a.dat", in);
      Spit(dir / "b.dat", "old\r\n");
      RunOptions o;
      o.cwd = dir.path;
      o.env = {{"ASAN_OPTIONS", AsanOptionsWithoutLeakCheck()}};
      const RunResult r =
          testing::Run("/usr/bin/strace", SignalAt(call, sig, {Bin("stnprog"), "/i:a.dat", "/o:b.dat"}), o);
      EXPECT_EQ(r.status, 128 + sig) << r.err;
      const std::string b = Slurp(dir / "b.dat");
      EXPECT_TRUE(b == "old\r\n" || b == in) << b.substr(0, 80);
      EXPECT_EQ(LeftBeside(dir.path, {"a.dat", "b.dat"}), Strings{});
    }
}

// The same for the settings editor's save at its exit, in a real terminal.
TEST(Signals, NoNamedTemporaryLeftWhenTheSettingsAreSaved) {
  if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* call : {"linkat", "rename"}) {
    SCOPED_TRACE(call);
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    const std::string old = "2  \r\nOLD.DAT\r\n%\r\n";
    Spit(dir / "baza/Tables.cfg", old);
    Spit(dir / "baza/STNBILL.exe", "");  // the billing item can be chosen: "Общие" is two up
    testing::TmuxSession::Options o;
    o.cwd = dir.path;
    o.env["ASAN_OPTIONS"] = AsanOptionsWithoutLeakCheck();
    std::string command = "/usr/bin/strace";
    for (const std::string& a : SignalAt(call, SIGTERM, {Bin("kvt_cfg")})) command += " '" + a + "'";
    testing::TmuxSession t(command, o);
    ASSERT_TRUE(t.Started()) << t.Error();
    ASSERT_TRUE(t.WaitFor("Установки:", 10000)) << t.Text();
    ASSERT_TRUE(t.SendKeys({"Up"}) && t.SendKeys({"Up"}) && t.SendKeys({"Enter"}));
    ASSERT_TRUE(t.WaitFor("[ Общие установки ]")) << t.Text();
    ASSERT_TRUE(t.SendKeys({"F10"}));
    ASSERT_TRUE(t.WaitGone("[ Общие установки ]")) << t.Text();
    ASSERT_TRUE(t.SendKeys({"Escape"}));  // the menu left: the settings are saved
    EXPECT_EQ(t.WaitExit(10000), 128 + SIGTERM) << t.Text();
    const std::string cfg = Slurp(dir / "baza/Tables.cfg");
    EXPECT_TRUE(cfg == old || cfg.rfind("2  \r\nOLD.DAT\r\n", 0) == 0) << cfg;
    EXPECT_EQ(LeftBeside(dir / "baza", {"Tables.cfg", "STNBILL.exe"}), Strings{});
  }
}

}  // namespace
}  // namespace kvt::e2e
