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
#include "text/cp866.h"

namespace kvt::link {
namespace {

// A pseudo-terminal whose slave starts in a cooked state at 1200 bit/s.
struct Pty {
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
    tcgetattr(holder, &original);
  }
  ~Pty() {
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

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

int64_t CpuUs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

TEST(TermiosPort, ComDevicesComeFromTheEnvironment) {
  unsetenv("KVT_COM3");
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyS2");
  setenv("KVT_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyUSB0");
  setenv("KVT_COM3", "", 1);
  EXPECT_EQ(ComDevicePath(2), "/dev/ttyS2");
  unsetenv("KVT_COM3");
  EXPECT_EQ(ComDevicePath(0), "/dev/ttyS0");
  EXPECT_EQ(ComDevicePath(4), "");
}

TEST(TermiosPort, BusyPortFailsWithOneLine) {
  Pty pty;
  auto first = OpenTermiosPort(pty.slave, "COM1");
  ASSERT_TRUE(first);
  testing::internal::CaptureStderr();
  auto second = OpenTermiosPort(pty.slave, "COM2");
  EXPECT_FALSE(second);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COM2 (" + pty.slave + "): " + text::ToUtf8("порт занят другой программой"_cp) + "\n");
  first.reset();
  EXPECT_TRUE(OpenTermiosPort(pty.slave, "COM1"));  // free again once closed
}

TEST(TermiosPort, BusyPortMakesTheLinkTimeOut) {
  Pty pty;
  auto holder = OpenTermiosPort(pty.slave, "COM1");
  ASSERT_TRUE(holder);
  setenv("KVT_COM1", pty.slave.c_str(), 1);
  uint8_t port, retries, irq;
  uint16_t speed;
  StationLink link(port, retries, irq, speed);
  testing::internal::CaptureStderr();
  EXPECT_EQ(link.Identify(), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(text::ToUtf8("занят"_cp)), std::string::npos) << err;
  EXPECT_FALSE(link.PortOpen());
  unsetenv("KVT_COM1");
}

TEST(TermiosPort, PermissionDeniedNamesTheDialoutGroup) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const char* bin = std::getenv("KVT_BIN_DIR");
  ASSERT_TRUE(bin);
  char dir[] = "/tmp/kvt-perm-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  chmod(dir, 0755);
  const std::string device = std::string(dir) + "/ttyS9";
  close(open(device.c_str(), O_CREAT | O_WRONLY, 0600));
  const std::string out = std::string(dir) + "/err";
  const std::string cmd = "KVT_COM1=" + device + " setpriv --reuid=65534 --regid=65534 --clear-groups " + bin +
                          "/linkprobe 2>" + out + " >/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  std::string err;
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
    EXPECT_TRUE(link.PortOpen());
    EXPECT_EQ(link.LineSpeed(), 4800u);
    const termios t = pty.Now();
    EXPECT_EQ(cfgetospeed(&t), B4800);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_FALSE(SameSettings(t, pty.original));
  }  // the destructor restores
  EXPECT_TRUE(SameSettings(pty.Now(), pty.original));
  unsetenv("KVT_COM1");
}

TEST(TermiosPort, TerminatingSignalRestoresTheSettings) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("KVT_COM1", pty.slave.c_str(), 1);
    uint8_t port, retries, irq;
    uint16_t speed = 0;
    static StationLink* link = new StationLink(port, retries, irq, speed);
    speed = 9600;
    link->Identify();
    kill(getpid(), SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(SameSettings(pty.Now(), pty.original));
}

TEST(TermiosPort, ByteTimeAndReads) {
  Pty pty;
  auto port = OpenTermiosPort(pty.slave, "COM1");
  ASSERT_TRUE(port);
  port->SaveState();
  ASSERT_TRUE(port->SetSpeed(2400));
  EXPECT_FALSE(port->SetSpeed(1000));
  port->SetModemLines(false);  // a pty has no modem lines: quietly nothing
  port->SetModemLines(true);

  const int64_t start = clock::NowUs();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(port->WriteByte(static_cast<uint8_t>(0x30 + i)));
  EXPECT_GE(clock::NowUs() - start, 5 * 4166);  // 10 bits a byte at 2400 bit/s
  char got[8] = {};
  EXPECT_EQ(read(pty.master, got, sizeof got), 5);
  EXPECT_STREQ(got, "01234");

  EXPECT_EQ(write(pty.master, "\xA5", 1), 1);
  EXPECT_EQ(port->ReadByte(1000), 0xA5);
  const int64_t before = clock::NowUs();
  EXPECT_EQ(port->ReadByte(120), -1);
  EXPECT_GE(clock::NowUs() - before, 115000);

  EXPECT_EQ(write(pty.master, "xy", 2), 2);
  usleep(20000);
  port->Flush();
  EXPECT_EQ(port->ReadByte(0), -1);
  port->RestoreState();
}

TEST(TermiosPort, HungUpLineTimesOutWithoutSpinning) {
  Pty pty;
  auto port = OpenTermiosPort(pty.slave, "COM1");
  ASSERT_TRUE(port);
  ASSERT_TRUE(port->SetSpeed(9600));
  close(pty.master);
  pty.master = -1;
  const int64_t wall = clock::NowUs(), cpu = CpuUs();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(port->ReadByte(200), -1);
  const int64_t wallUs = clock::NowUs() - wall, cpuUs = CpuUs() - cpu;
  EXPECT_GE(wallUs, 590000);
  EXPECT_LT(cpuUs, wallUs / 10) << "cpu " << cpuUs << " us over " << wallUs << " us";
}

}  // namespace
}  // namespace kvt::link
