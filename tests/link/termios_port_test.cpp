// The termios back end on real pseudo-terminals: exclusive use, messages,
// raw mode and the restored state, byte timing, a line that hangs up.
#include "link/termios_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "clock/clock.h"
#include "link/station_link.h"
#include "link/uucp_lock.h"
#include "text/cp866.h"

namespace kvt::link {
namespace {

// A pseudo-terminal whose slave starts in a cooked state at 1200 bit/s.
struct Pty {
  // The slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal from
  // becoming the test process's controlling terminal.
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    slave = ptsname(master);
    holder = open(slave.c_str(), O_RDWR | O_NOCTTY);  // keeps the slave's settings between opens
    termios t{};
    tcgetattr(holder, &t);
    t.c_lflag |= ICANON | ECHO;
    t.c_cflag |= PARENB;
    cfsetispeed(&t, B1200);
    cfsetospeed(&t, B1200);
    tcsetattr(holder, TCSANOW, &t);
    // Read back instead of copied from t, because tcsetattr may succeed after applying only part
    // of a request.
    tcgetattr(holder, &original);
  }
  ~Pty() {
    // A test that closes a descriptor early sets it to -1, so it isn't closed a second time here.
    if (holder >= 0) close(holder);
    if (master >= 0) close(master);
  }
  termios Now() const {
    termios t{};
    tcgetattr(master, &t);  // a master reports its slave's settings
    return t;
  }
  int master = -1;
  int holder = -1;
  std::string slave;
  termios original{};
};

// Gives a null pointer when the open is refused and drops the reason; tests that need the reason
// call OpenTermiosPort themselves.
std::unique_ptr<Port> Open(const std::string& path) {
  LinkFailure failure;
  return OpenTermiosPort(path, failure);
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// User plus system time of the whole process in microseconds, to be set against wall time.
int64_t CpuUs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

TEST(TermiosPort, ComDevicesComeFromTheEnvironment) {
  unsetenv("KVT_COM3");
  // The index counts from 0, so 2 is COM3. An empty variable counts as unset, and index 4 yields
  // an empty path.
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyS2");
  setenv("KVT_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyUSB0");
  setenv("KVT_COM3", "", 1);
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyS2");
  unsetenv("KVT_COM3");
  EXPECT_EQ(ComDevicePath(0), "/dev/ttyS0");
  EXPECT_EQ(ComDevicePath(4), "");
}

// Open failures are values: the kind, the errno and the device; the port
// writes nothing itself.
TEST(TermiosPort, OpenFailuresAreReasons) {
  Pty pty;
  // Stays open during the table, which makes the pty's own case Busy. /dev/null does open but is
  // no terminal, hence ENOTTY.
  auto first = Open(pty.slave);
  ASSERT_TRUE(first);
  const struct {
    std::string path;
    FailureKind kind;
    int err;
  } cases[] = {
      {pty.slave, FailureKind::Busy, 0},
      {"/nonexistent/tty", FailureKind::NoDevice, ENOENT},
      {"/dev/null", FailureKind::NotOpened, ENOTTY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LinkFailure failure;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenTermiosPort(c.path, failure));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(failure.Kind, c.kind);
    EXPECT_EQ(failure.Errno, c.err);
    EXPECT_EQ(failure.Device, c.path);
  }
  first.reset();
  EXPECT_TRUE(Open(pty.slave));  // free again once closed
}

TEST(TermiosPort, BusyPortMakesTheLinkTimeOut) {
  Pty pty;
  auto holder = Open(pty.slave);
  ASSERT_TRUE(holder);
  setenv("KVT_COM1", pty.slave.c_str(), 1);
  uint8_t port, retries, irq;
  uint16_t speed;
  StationLink link(port, retries, irq, speed);
  testing::internal::CaptureStderr();
  // The refused open comes back as -1 with nothing on stderr; the reason has to be fetched from
  // LastFailure.
  EXPECT_EQ(link.Identify(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(link.LastFailure().Kind, FailureKind::Busy);
  EXPECT_EQ(text::ToUtf8(DescribeFailure(link.LastFailure())),
            "COM1 (" + pty.slave + "): порт занят другой программой");
  EXPECT_FALSE(link.PortOpen());
  // A later request fails the same way and still reports Busy, not a timeout.
  EXPECT_EQ(link.Query(0x08), -1);
  EXPECT_EQ(link.LastFailure().Kind, FailureKind::Busy);
  unsetenv("KVT_COM1");
}

TEST(TermiosPort, PermissionDeniedNamesTheDialoutGroup) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const char* bin = std::getenv("KVT_BIN_DIR");
  ASSERT_TRUE(bin);
  char dir[] = "/tmp/kvt-perm-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  // mkdtemp creates the folder with mode 0700. Others must be able to pass through it, so that the
  // refusal comes from the device file's own 0600.
  chmod(dir, 0755);
  const std::string device = std::string(dir) + "/ttyS9";
  close(open(device.c_str(), O_CREAT | O_WRONLY, 0600));
  const std::string out = std::string(dir) + "/err";
  // The shell opens the error file before setpriv gives up root, so the unprivileged probe needs
  // no write access to the folder. Clearing the groups keeps an inherited membership from granting
  // access.
  const std::string cmd = "KVT_COM1=" + device + " setpriv --reuid=65534 --regid=65534 --clear-groups " + bin +
                          "/linkprobe 2>" + out + " >/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  std::string err;
  // If the file can't be opened, err stays empty and the comparison below fails.
  if (FILE* f = fopen(out.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, f)) err += buf;
    fclose(f);
  }
  EXPECT_EQ(err, "COM1 (" + device + "): " + text::ToUtf8("порт не открыт"_cp) + ": Permission denied" +
                     text::ToUtf8("; пользователь должен входить в группу dialout"_cp) + "\n");
  unlink(out.c_str());
  unlink(device.c_str());
  rmdir(dir);
}

TEST(TermiosPort, RawWhileOpenAndRestoredAfterwards) {
  Pty pty;
  setenv("KVT_COM1", pty.slave.c_str(), 1);
  {
    uint8_t port, retries, irq;
    uint16_t speed;
    StationLink link(port, retries, irq, speed);
    EXPECT_EQ(link.Identify(), -1);  // nobody answers: the search ends at 4800
    // Timeout, unlike Busy, means the port did open but no reply came, so the port stays open for
    // the checks below.
    EXPECT_EQ(link.LastFailure().Kind, FailureKind::Timeout);
    EXPECT_EQ(link.LastFailure().Device, pty.slave);
    EXPECT_TRUE(link.PortOpen());
    EXPECT_EQ(link.LineSpeed(), 4800u);
    const termios t = pty.Now();
    EXPECT_EQ(cfgetospeed(&t), B4800);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // Any of these flags would alter binary traffic: ICANON holds bytes back until a line ends and
    // ISIG turns some byte values into signals. Likewise IXON takes the XON and XOFF bytes out of
    // the data and ICRNL changes 0x0D to 0x0A.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
    // Shows that the settings really changed; otherwise the equality after the block would prove
    // nothing.
    EXPECT_FALSE(SameSettings(t, pty.original));
  }  // the destructor restores
  EXPECT_TRUE(SameSettings(pty.Now(), pty.original));
  unsetenv("KVT_COM1");
}

// A terminating signal puts the port's settings back and removes its lock
// file, also when a handler was there before the port opened (the screen's,
// which ends the program, runs first); a handler that keeps the program going
// leaves the port open to it.
enum class EarlierHandler { None, EndsTheProgram, KeepsItGoing };

volatile sig_atomic_t gEarlierRan = 0;
// Restores the default action and raises the signal again, so the process ends by the signal
// itself and the parent sees WIFSIGNALED rather than an exit code.
void EndingHandler(int sig) {
  gEarlierRan = 1;
  std::signal(sig, SIG_DFL);
  raise(sig);
}
void FlagHandler(int) { gEarlierRan = 1; }

class TerminatingSignal : public ::testing::TestWithParam<EarlierHandler> {};

// The signal goes to a forked child, while the parent survives to inspect the terminal and the
// lock folder. The child's exit codes 3 to 6 tell which of its checks failed.
TEST_P(TerminatingSignal, RestoresThePortUnlessTheProgramGoesOn) {
  Pty pty;
  char locks[] = "/tmp/kvt-locks-XXXXXX";
  ASSERT_TRUE(mkdtemp(locks));
  // Set before the fork, so the child locks in the same folder the parent inspects.
  setenv("KVT_LOCK_DIR", locks, 1);
  const std::string lockFile = std::string(locks) + "/" + LockFileName(pty.slave);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Installed before the link opens the port, since the case is about a handler that is already
    // there.
    if (GetParam() == EarlierHandler::EndsTheProgram) std::signal(SIGTERM, EndingHandler);
    if (GetParam() == EarlierHandler::KeepsItGoing) std::signal(SIGTERM, FlagHandler);
    setenv("KVT_COM1", pty.slave.c_str(), 1);
    uint8_t port, retries, irq;
    uint16_t speed = 0;
    static StationLink* link = new StationLink(port, retries, irq, speed);
    speed = 9600;
    link->Identify();
    if (access(lockFile.c_str(), F_OK) != 0) _exit(3);  // the lock is there while the port is open
    // A process that signals itself gets the signal before kill returns, so the next lines run
    // only if it survived.
    kill(getpid(), SIGTERM);
    if (GetParam() == EarlierHandler::None) _exit(4);
    if (!gEarlierRan) _exit(5);
    // Still going: the port is still the program's, with its lock.
    if (access(lockFile.c_str(), F_OK) != 0 || SameSettings(pty.Now(), pty.original)) _exit(6);
    // _exit runs no destructors, so the port is given back by this delete; the parent then expects
    // restored settings and no lock in all three cases.
    delete link;
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (GetParam() == EarlierHandler::KeepsItGoing)
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  else
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(SameSettings(pty.Now(), pty.original));
  EXPECT_NE(access(lockFile.c_str(), F_OK), 0);
  unsetenv("KVT_LOCK_DIR");
  // rmdir removes only an empty folder, so the lock file must be gone by now.
  rmdir(locks);
}

INSTANTIATE_TEST_SUITE_P(EarlierHandlers, TerminatingSignal,
                         ::testing::Values(EarlierHandler::None, EarlierHandler::EndsTheProgram,
                                           EarlierHandler::KeepsItGoing));

TEST(TermiosPort, ByteTimeAndReads) {
  Pty pty;
  auto port = Open(pty.slave);
  ASSERT_TRUE(port);
  port->SaveState();
  ASSERT_TRUE(port->SetSpeed(2400));
  // 1000 bit/s is refused with false.
  EXPECT_FALSE(port->SetSpeed(1000));
  port->SetModemLines(false);  // a pty has no modem lines: quietly nothing
  port->SetModemLines(true);

  const int64_t start = clock::NowUs();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(port->WriteByte(static_cast<uint8_t>(0x30 + i)));
  // WriteByte has to last as long as the byte is on the line: 10 / 2400 s is about 4166 us, so
  // five bytes take at least 20830 us.
  EXPECT_GE(clock::NowUs() - start, 5 * 4166);  // 10 bits a byte at 2400 bit/s
  // Eight zeroed bytes leave a terminator after the five received, which the string comparison
  // needs.
  char got[8] = {};
  EXPECT_EQ(read(pty.master, got, sizeof got), 5);
  EXPECT_STREQ(got, "01234");

  EXPECT_EQ(write(pty.master, "\xA5", 1), 1);
  // The byte comes back as 165, not sign-extended, so it can't be confused with the -1 of a
  // timeout.
  EXPECT_EQ(port->ReadByte(1000), 0xA5);
  const int64_t before = clock::NowUs();
  EXPECT_EQ(port->ReadByte(120), -1);
  // The wait is 120 ms; the bound leaves 5 ms of tolerance.
  EXPECT_GE(clock::NowUs() - before, 115000);

  EXPECT_EQ(write(pty.master, "xy", 2), 2);
  // Gives both bytes time to reach the slave's input queue, since Flush can discard only what has
  // arrived.
  usleep(20000);
  port->Flush();
  EXPECT_EQ(port->ReadByte(0), -1);
  port->RestoreState();
}

TEST(TermiosPort, HungUpLineTimesOutWithoutSpinning) {
  Pty pty;
  auto port = Open(pty.slave);
  ASSERT_TRUE(port);
  ASSERT_TRUE(port->SetSpeed(9600));
  // Closing the master hangs up the slave. Reads on it then return at once, so a loop that merely
  // retried until its deadline would burn CPU time.
  close(pty.master);
  pty.master = -1;
  const int64_t wall = clock::NowUs(), cpu = CpuUs();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(port->ReadByte(200), -1);
  const int64_t wallUs = clock::NowUs() - wall, cpuUs = CpuUs() - cpu;
  // Three reads of 200 ms make 600 ms, less 10 ms of tolerance; using under a tenth of that as CPU
  // time shows that the port sleeps through the wait.
  EXPECT_GE(wallUs, 590000);
  EXPECT_LT(cpuUs, wallUs / 10) << "cpu " << cpuUs << " us over " << wallUs << " us";
  EXPECT_TRUE(port->LineGone());
}

}  // namespace
}  // namespace kvt::link
