// Ending a download on the user's word: Ctrl-C typed in a terminal (where the
// download window's raw mode makes it a key) and any terminating signal sent
// from another shell. The run stops between two records and ends as killed by the
// signal; the port is restored, and every call is either in the output or
// still in the exchange, none in both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "call_expect.h"
#include "e2e_rig.h"
#include "support/tmux_checks.h"

namespace kvt::e2e {
namespace {

constexpr int kRecords = 300;

// The import lines of the calls (what /b:3 writes).
Strings ImportLines(const std::vector<Bytes>& calls) {
  Strings lines;
  for (const Bytes& r : calls) lines.push_back(ImportLine(DecodeCall(r, {}), {}));
  return lines;
}

// The output holds the first calls of the buffer and the exchange the rest:
// nothing lost, nothing stored twice, and the run stopped before the end.
void ExpectSplitWithoutLossOrDouble(const std::string& dir, const Exchange& x) {
  const std::vector<Bytes> all = x.Original(), kept = x.Kept();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords));
  const Strings stored = CrLfLines(Slurp(dir + "/kvt_dat.txt"));
  ASSERT_GT(stored.size(), 0u);
  ASSERT_LT(stored.size(), all.size()) << "the download was not interrupted";
  const std::vector<Bytes> head(all.begin(), all.begin() + static_cast<long>(stored.size()));
  const std::vector<Bytes> tail(all.begin() + static_cast<long>(stored.size()), all.end());
  EXPECT_EQ(stored, ImportLines(head));
  EXPECT_EQ(kept, tail) << stored.size() << " stored, " << kept.size() << " kept of " << all.size();
}

// The line settings of the exchange's device, as a program sees them.
struct LineState {
  tcflag_t In = 0, Out = 0, Control = 0, Local = 0;
  speed_t Speed = 0;
  bool operator==(const LineState&) const = default;
};
LineState ReadLineState(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return {t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag, cfgetospeed(&t)};
}

TEST(Interrupt, CtrlCInTheTerminalEndsTheDownloadAsSigintDoes) {
  REQUIRE_TMUX();
  TempDir dir;
  Exchange x(dir.path, {"--speed", "9600", "--records", std::to_string(kRecords)});
  ASSERT_TRUE(x.Started());
  const int line = open(x.Slave().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(line, 0);
  const LineState before = ReadLineState(line);
  testing::TmuxSession::Options o;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = x.Slave();
  // Ctrl-C reaches the whole foreground group: the pane's shell keeps going
  // (a trap) to write down the status the program ended with.
  testing::TmuxSession t("trap true INT; '" + Bin("stnserv") + "' /n:1 /s:9600 /b:3", o);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("[ Идет загрузка данных ]", 8000)) << t.Text();
  ASSERT_TRUE(t.WaitFor("██", 8000)) << t.Text();
  t.SendKeys({"C-c"});
  EXPECT_EQ(t.WaitExit(5000), 128 + SIGINT) << t.Text();
  // The screen is given back before the line that tells what was stored.
  EXPECT_TRUE(t.WaitFor("загрузка прервана пользователем")) << t.AllText();
  EXPECT_EQ(t.Text().find("Идет загрузка"), std::string::npos) << t.Text();
  EXPECT_EQ(ReadLineState(line), before);
  close(line);
  ASSERT_EQ(x.Stop(), 0);
  ExpectSplitWithoutLossOrDouble(dir.path, x);
}

// Started in the background of a terminal (with "&" from a shell with job
// control, or by timeout, which runs it in a group of its own) the program
// leaves the terminal's modes alone instead of stopping for them, and
// downloads as without a terminal. The pane's shell tells whether the
// terminal's modes are as before.
TEST(Interrupt, BackgroundRunLeavesTheTerminalAlone) {
  REQUIRE_TMUX();
  const std::string serv = "'" + Bin("stnserv") + "' /n:1 /s:9600 /b:3";
  for (const std::string& run : {"set -m; " + serv + " & wait $!", "timeout 60 " + serv}) {
    SCOPED_TRACE(run);
    TempDir dir;
    Exchange x(dir.path, {"--speed", "9600", "--records", "5"});
    ASSERT_TRUE(x.Started());
    testing::TmuxSession::Options o;
    o.cwd = dir.path;
    o.env["KVT_COM1"] = x.Slave();
    testing::TmuxSession t(
        "modes=$(stty -g); " + run + "; status=$?; [ \"$(stty -g)\" = \"$modes\" ] || status=99; (exit $status)", o);
    ASSERT_TRUE(t.Started()) << t.Error();
    EXPECT_EQ(t.WaitExit(30000), 0) << t.AllText();
    EXPECT_EQ(CrLfLines(Slurp(dir / "kvt_dat.txt")).size(), 5u);
    EXPECT_TRUE(t.WaitFor("загрузка закончена")) << t.AllText();
  }
}

TEST(Interrupt, SignalFromAnotherShellEndsTheDownloadCleanly) {
  const struct {
    int sig;
    const char* told;
  } cases[] = {
      {SIGINT, "загрузка прервана пользователем"},     {SIGTERM, "загрузка прервана сигналом SIGTERM"},
      {SIGQUIT, "загрузка прервана сигналом SIGQUIT"}, {SIGALRM, "загрузка прервана сигналом SIGALRM"},
      {SIGUSR1, "загрузка прервана сигналом SIGUSR1"}, {SIGUSR2, "загрузка прервана сигналом SIGUSR2"},
  };
  for (const auto& [sig, told] : cases) {
    SCOPED_TRACE(sig);
    TempDir dir;
    Exchange x(dir.path, {"--speed", "9600", "--records", std::to_string(kRecords)});
    ASSERT_TRUE(x.Started());
    RunOptions o;
    o.cwd = dir.path;
    o.env = {{"KVT_COM1", x.Slave()}, {"LANG", "C.UTF-8"}};
    testing::Child serv;
    ASSERT_TRUE(serv.Start(Bin("stnserv"), {"/n:1", "/s:9600", "/b:3"}, o));
    const long deadline = testing::NowMsec() + 10000;
    while (CrLfLines(Slurp(dir / "kvt_dat.txt")).size() < 10 && testing::NowMsec() < deadline) usleep(5000);
    serv.Signal(sig);
    EXPECT_EQ(serv.Wait(5000), 128 + sig) << serv.Err();
    EXPECT_EQ(serv.Out(), "");
    EXPECT_NE(serv.Err().find(told + std::string(": до этого сохранено записей: ")), std::string::npos) << serv.Err();
    EXPECT_NE(serv.Err().find("в буфере станции остались записи"), std::string::npos) << serv.Err();
    ASSERT_EQ(x.Stop(), 0);
    ExpectSplitWithoutLossOrDouble(dir.path, x);
  }
}

}  // namespace
}  // namespace kvt::e2e
