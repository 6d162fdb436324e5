// stnsim as a program: the station link talks to it through the pseudo-
// terminal and the termios back end, as the service programs do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "link/station_link.h"
#include "sim/call_records.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace kvt::sim {
namespace {

using kvt::testing::Bin;
using kvt::testing::Stnsim;
using kvt::testing::TempDir;

// A station link on COM1 = the given device, as a program would hold it.
struct Link {
  // The link member is already built when this body runs, so the device name is in the environment
  // only from here on, in time for Identify. A fixedSpeed of 0 lets Identify search for the speed.
  explicit Link(const std::string& device, uint16_t fixedSpeed = 0) {
    setenv("KVT_COM1", device.c_str(), 1);
    speed = fixedSpeed;
  }
  // The environment belongs to the whole process, so the name is removed before another test could
  // pick up a device that is gone.
  ~Link() { unsetenv("KVT_COM1"); }
  uint8_t port = 0, retries = 0, irq = 0;
  uint16_t speed = 0;
  link::StationLink link{port, retries, irq, speed};
};

// Splits at \n and takes off a closing \r, so files with either line ending compare alike. A file
// that cannot be opened gives no lines.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Log lines without their time stamps.
std::vector<std::string> Requests(const std::string& logPath) {
  std::vector<std::string> out;
  // In a line without a space find gives npos, and npos + 1 wraps to 0, so the line is kept whole.
  for (const std::string& l : Lines(logPath)) out.push_back(l.substr(l.find(' ') + 1));
  return out;
}

// User and system time of the test process alone; the simulator is a separate process and is not
// counted.
int64_t CpuUs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

// The exit code of the command, or -1 when the shell did not exit normally or could not be
// started.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Stnsim, HelpListsEveryOption) {
  TempDir dir;
  ASSERT_EQ(Shell(Bin("stnsim") + " --help >" + (dir / "help")), 0);
  std::ifstream f(dir / "help");
  const std::string help((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  for (const char* o :
       {"--link",  "--speed",     "--no-echo",    "--log",         "--fault",        "--model",        "--version",
        "--flags", "--trunks",    "--extensions", "--key",         "--unit-seconds", "--byte-pause",   "--factory",
        "--name",  "--id-length", "--clock",      "--records",     "--seed",         "--records-file", "--dump-records",
        "--busy",  "--state",     "--help",       "--tables-seed", "--markers",      "--spin"})
    EXPECT_NE(help.find(std::string(o) + " "), std::string::npos) << o;
  for (const char* bad : {"--speed 1234", "--version 12", "--fault loud:01", "--clock 1979-01-01", "extra", "--bogus"})
    EXPECT_EQ(Shell(Bin("stnsim") + " " + bad + " 2>/dev/null"), 3) << bad;
}

TEST(Stnsim, IdentifiedThroughALinkAndStoppedBySigterm) {
  TempDir dir;
  Stnsim sim;
  ASSERT_TRUE(
      sim.Start({"--link", dir / "ttyKVT", "--log", dir / "log", "--key", "0x5A", "--version", "9.5", "--factory",
                 "4242", "--trunks", "4", "--extensions", "16", "--name", "Тест", "--clock", "2000-03-01 12:34:56"}));
  char target[256] = {};
  // readlink writes no closing zero; the zeroed array and the byte held back supply it.
  ASSERT_GT(readlink((dir / "ttyKVT").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(sim.Slave(), target);
  {
    Link l(dir / "ttyKVT");
    // The 16-byte head, four letters in CP866 and their closing zero.
    ASSERT_EQ(l.link.Identify(), 16 + 5);
    EXPECT_EQ(l.link.LineSpeed(), 9600u);
    EXPECT_EQ(l.link.FrameKey, 0x5A);
    EXPECT_EQ(l.link.Version, "9.5");
    EXPECT_EQ(l.link.FactoryNumber, 4242);
    EXPECT_EQ(l.link.Trunks, 4);
    EXPECT_EQ(l.link.Extensions, 16);
    // 7305 days from 1980-01-01 to 2000-01-01, then 31 + 29 to the first of March. 12:34:56 is
    // 45296 seconds, or 7549 whole units of 6; the 5 units allowed are half a minute for the clock
    // to run on.
    EXPECT_EQ(l.link.StationDay, 7365);
    EXPECT_NEAR(l.link.StationTime, 7549, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(l.link.Buffer()) + 16, "Тест"_cp);
  }
  // The search for the speed shows in the log: probes at 2400 and 4800 arrive garbled, the one at
  // 9600 is understood, and only then is the identification asked for.
  EXPECT_EQ(Requests(dir / "log"), (std::vector<std::string>{"00 garbled@2400", "00 garbled@4800", "00", "01"}));
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_NE(access((dir / "ttyKVT").c_str(), F_OK), 0);  // the link is gone
}

// A link that is in use (another stnsim's) is refused and left as it is; a
// link whose target is gone (a killed run's) is replaced.
TEST(Stnsim, LinkThatExistsIsRefused) {
  TempDir dir;
  const std::string path = dir / "ttyKVT";
  Stnsim first;
  ASSERT_TRUE(first.Start({"--link", path}));
  // (timeout: a second one that took the path would serve until stopped)
  EXPECT_EQ(Shell("timeout 10 " + Bin("stnsim") + " --link '" + path + "' >/dev/null 2>&1"), 1);
  char target[256] = {};
  ASSERT_GT(readlink(path.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(first.Slave(), target) << "the first one's link stays";
  EXPECT_EQ(first.Stop(), 0);
  ASSERT_EQ(symlink((dir / "gone").c_str(), path.c_str()), 0);
  Stnsim second;
  ASSERT_TRUE(second.Start({"--link", path}));
  std::fill(std::begin(target), std::end(target), 0);
  ASSERT_GT(readlink(path.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(second.Slave(), target);
  EXPECT_EQ(second.Stop(), 0);
}

TEST(Stnsim, LineWithoutEchoAndTheBufferItHeld) {
  TempDir dir;
  Stnsim sim;
  ASSERT_TRUE(sim.Start({"--no-echo", "--speed", "19200", "--records", "6", "--seed", "9", "--dump-records",
                         dir / "held", "--log", dir / "log"}));
  Link l(sim.Slave());
  ASSERT_EQ(l.link.Identify(), 16);
  EXPECT_EQ(l.link.LineSpeed(), 19200u);
  EXPECT_EQ(l.link.SetStationClock(), 0);
  std::vector<std::string> got;
  // The first fetch drops nothing, and each later one confirms the record before it, so every
  // record is seen once. An answer shorter than the 8 bytes of the smallest record ends the loop.
  for (bool first = true;; first = false) {
    const int n = l.link.FetchCallRecord(first);
    ASSERT_GE(n, 0);
    if (n < 8) break;
    got.push_back(HexLine(Record(l.link.Buffer(), l.link.Buffer() + n)));
  }
  // The dump lists the buffer as it was filled, so both the order and the content must agree.
  EXPECT_EQ(got, Lines(dir / "held"));
  EXPECT_EQ(got.size(), 6u);
}

TEST(Stnsim, SilentExchangeLeavesTheLineAt4800) {
  TempDir dir;
  Stnsim sim;
  // Silence for any request, from the first on and without end, so that each probe of the speed
  // search goes unanswered.
  ASSERT_TRUE(sim.Start({"--fault", "silence:any:1:0"}));
  Link l(sim.Slave());
  const int64_t start = clock::NowMs();
  EXPECT_EQ(l.link.Identify(), -1);
  EXPECT_EQ(l.link.LineSpeed(), 4800u);
  EXPECT_LT(clock::NowMs() - start, 3000);
}

// Also when it spins instead of sleeping: a byte due goes out on time, not
// in a burst with the ones after it.
TEST(Stnsim, AnswersArePacedAtTheLineSpeed) {
  for (const bool spin : {false, true}) {
    SCOPED_TRACE(spin ? "spinning" : "sleeping");
    auto timeTable = [spin](const char* speed) {
      Stnsim sim;
      std::vector<std::string> args{"--model", "2", "--flags", "1", "--speed", speed};
      if (spin) args.push_back("--spin");
      EXPECT_TRUE(sim.Start(args));
      Link l(sim.Slave(), static_cast<uint16_t>(std::atoi(speed)));
      EXPECT_EQ(l.link.Identify(), 16);
      const int64_t start = clock::NowUs();
      EXPECT_EQ(l.link.Query(0x4001), 208);
      return clock::NowUs() - start;
    };
    const int64_t slow = timeTable("2400"), fast = timeTable("19200");
    // 2 bytes out with their echoes, 210 bytes back: at least 212 byte times.
    EXPECT_GE(slow, 212 * 4166);
    EXPECT_GE(fast, 212 * 520);
    EXPECT_LT(fast, slow / 3);
  }
}

TEST(Stnsim, StateFileKeepsWhatIsLeftAcrossRuns) {
  TempDir dir;
  const std::string state = dir / "state";
  {
    Stnsim sim;
    ASSERT_TRUE(sim.Start({"--state", state, "--records", "4", "--dump-records", dir / "held"}));
    Link l(sim.Slave());
    ASSERT_EQ(l.link.Identify(), 16);
    ASSERT_GE(l.link.FetchCallRecord(true), 8);
    // The second record has been sent but not confirmed by a further fetch, so it still belongs to
    // the buffer: three of the four records remain.
    ASSERT_GE(l.link.FetchCallRecord(false), 8);  // drops the first record
    const uint8_t forwarding[] = {5, 2, 3};
    ASSERT_EQ(l.link.Exchange(0x8A, forwarding, 3), 0);
    l.link.RestorePort();
    EXPECT_EQ(sim.Stop(), 0);
  }
  const std::vector<std::string> held = Lines(dir / "held");
  ASSERT_EQ(held.size(), 4u);
  std::vector<std::string> left;
  // Each record is a line of the state file behind the word "record" and a space, seven characters
  // that are cut off before comparing with the dump.
  for (const std::string& line : Lines(state))
    if (line.rfind("record ", 0) == 0) left.push_back(line.substr(7));
  EXPECT_EQ(left, std::vector<std::string>(held.begin() + 1, held.end()));

  Stnsim again;
  ASSERT_TRUE(again.Start({"--state", state, "--records", "50"}));  // the state wins
  Link l(again.Slave());
  ASSERT_EQ(l.link.Identify(), 16);
  const int n = l.link.FetchCallRecord(true);
  ASSERT_GE(n, 8);
  // The new run starts with the record that was fetched last but never confirmed.
  EXPECT_EQ(HexLine(Record(l.link.Buffer(), l.link.Buffer() + n)), held[1]);
  ASSERT_EQ(l.link.Query(0x0A), 32);
  // Three bytes were written in the first run; the fourth was not sent and stays zero.
  EXPECT_EQ(Record(l.link.Buffer(), l.link.Buffer() + 4), (Record{5, 2, 3, 0}));
}

TEST(Stnsim, VanishedExchangeTimesOutWithoutSpinning) {
  Stnsim sim;
  // The simulator goes away when it receives command 0x85, the one SetStationClock sends, so
  // Identify still succeeds.
  ASSERT_TRUE(sim.Start({"--fault", "vanish:85"}));
  Link l(sim.Slave(), 9600);
  ASSERT_EQ(l.link.Identify(), 16);
  const int64_t wall = clock::NowUs(), cpu = CpuUs();
  EXPECT_EQ(l.link.SetStationClock(), -1);
  const int64_t wallUs = clock::NowUs() - wall, cpuUs = CpuUs() - cpu;
  // At least three waits of 550 ms, 1.65 seconds in all, pass before the link gives up.
  EXPECT_GE(wallUs, 3 * 550000);
  // At most a twentieth of the wait may be CPU time. Reading from a terminal whose other end has
  // closed returns at once, so a loop that merely tried again would keep a processor busy until
  // the timeout.
  EXPECT_LT(cpuUs, wallUs / 20) << cpuUs << " us of CPU over " << wallUs << " us";
  EXPECT_EQ(sim.Wait(2000), 0);  // it ends by itself
}

}  // namespace
}  // namespace kvt::sim
