#include "link/termios_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock/clock.h"
#include "link/line_speed.h"
#include "text/cp866.h"

namespace kvt::link {

namespace {

// A device's waits are the kernel's (poll), so the port keeps to the real
// clock whatever clock the rest of the program runs on.
int64_t NowUs() { return clock::Real().NowUs(); }
int64_t NowMs() { return NowUs() / 1000; }
void SleepUs(int64_t us) { clock::Real().SleepUs(us); }
void SleepMs(int64_t ms) { SleepUs(ms * 1000); }

// One line on standard error: the port, the device, what went wrong (CP866)
// and the system's reason (UTF-8).
void Complain(const std::string& label, const std::string& path, const char* what, const char* reason) {
  std::string line = label + " (" + path + "): " + text::ToUtf8(what);
  if (reason) line += std::string(": ") + reason;
  std::fprintf(stderr, "%s\n", line.c_str());
}

// The termios state to put back when a terminating signal ends the program
// before the port was restored (static destruction does not run then).
struct SignalRestore {
  volatile sig_atomic_t fd = -1;
  termios saved{};
};
SignalRestore gSignalRestore;
constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
bool gHandlerInstalled[sizeof kFatalSignals / sizeof kFatalSignals[0]] = {};

void RestoreOnSignal(int sig) {
  const int fd = gSignalRestore.fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &gSignalRestore.saved);
  std::signal(sig, SIG_DFL);
  raise(sig);
}

void InstallSignalRestore(int fd, const termios& saved) {
  gSignalRestore.saved = saved;
  gSignalRestore.fd = fd;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction old {};
    if (sigaction(kFatalSignals[i], nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = RestoreOnSignal;
    sigemptyset(&act.sa_mask);
    gHandlerInstalled[i] = sigaction(kFatalSignals[i], &act, nullptr) == 0;
  }
}

void RemoveSignalRestore() {
  gSignalRestore.fd = -1;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (!gHandlerInstalled[i]) continue;
    struct sigaction old {};
    if (sigaction(kFatalSignals[i], nullptr, &old) == 0 && old.sa_handler == RestoreOnSignal)
      std::signal(kFatalSignals[i], SIG_DFL);
    gHandlerInstalled[i] = false;
  }
}

class TermiosPort final : public Port {
 public:
  explicit TermiosPort(int fd) : fd_(fd) {}
  ~TermiosPort() override {
    if (saved_) RestoreState();
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }

  bool WriteByte(uint8_t byte) override {
    const int64_t start = NowUs();
    if (!WriteAll(byte)) return false;
    tcdrain(fd_);
    // A pseudo-terminal takes the byte at once; keep the time a UART needs.
    SleepUs(ByteTimeUs(speed_) - (NowUs() - start));
    return true;
  }

  // Waits in poll(); a line that hung up (POLLHUP, end of file, EIO) gives
  // nothing more, so the rest of the time-out is slept rather than polled.
  int ReadByte(int timeoutMs) override {
    const int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
      const int64_t left = deadline - NowMs();
      pollfd p{fd_, POLLIN, 0};
      const int r = poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) return -1;
      if (r > 0 && (p.revents & POLLIN)) {
        uint8_t b = 0;
        const ssize_t got = read(fd_, &b, 1);
        if (got == 1) return b;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      }
      SleepMs(deadline - NowMs());
      return -1;
    }
  }

  // A raw read returns 0 both when nothing is there and when the line hung
  // up, so a read that finds nothing asks poll(); a 0 after poll() reported
  // the descriptor readable is the end of the line.
  int ReadSome(uint8_t* buffer, int max, int timeoutMs) override {
    const int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    bool readable = false;
    for (;;) {
      const ssize_t got = read(fd_, buffer, static_cast<size_t>(max));
      if (got > 0) return static_cast<int>(got);
      if (got < 0 && errno == EINTR) continue;
      if ((got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || (got == 0 && readable)) break;
      const int64_t left = deadline - NowMs();
      if (left <= 0) return 0;
      pollfd p{fd_, POLLIN, 0};
      const int r = poll(&p, 1, static_cast<int>(left));
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) return 0;
      if (r < 0 || !(p.revents & POLLIN)) break;
      readable = true;
    }
    SleepMs(deadline - NowMs());
    return 0;
  }

  void AwaitBytes(int64_t us) override { SleepUs(us); }

  bool SetSpeed(uint32_t bitsPerSecond) override {
    speed_t code;
    termios t{};
    if (!TermiosSpeedCode(bitsPerSecond, code) || tcgetattr(fd_, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
    speed_ = bitsPerSecond;
    return true;
  }

  void SetModemLines(bool on) override {
    if (!modemLines_) return;
    int bits = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) != 0) modemLines_ = false;  // a pty has none
  }

  void Flush() override { tcflush(fd_, TCIFLUSH); }

  void SaveState() override {
    if (tcgetattr(fd_, &saved_state_) != 0) return;
    saved_ = true;
    InstallSignalRestore(fd_, saved_state_);
  }

  void RestoreState() override {
    if (!saved_) return;
    tcsetattr(fd_, TCSANOW, &saved_state_);
    saved_ = false;
    RemoveSignalRestore();
  }

 private:
  bool WriteAll(uint8_t byte) {
    const int64_t deadline = NowMs() + 1000;
    for (;;) {
      const ssize_t put = write(fd_, &byte, 1);
      if (put == 1) return true;
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
      const int64_t left = deadline - NowMs();
      if (left <= 0) return false;
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
  }

  int fd_;
  uint32_t speed_ = 0;
  bool modemLines_ = true;
  bool saved_ = false;
  termios saved_state_{};
};

}  // namespace

std::string ComDevicePath(int index) {
  if (index < 0 || index > 3) return {};
  const std::string var = "KVT_COM" + std::to_string(index + 1);
  const char* value = std::getenv(var.c_str());
  if (value && *value) return value;
  return "/dev/ttyS" + std::to_string(index);
}

std::unique_ptr<Port> OpenTermiosPort(const std::string& path, const std::string& label) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == EBUSY) {
      Complain(label, path, "порт занят другой программой"_cp, nullptr);
    } else if (err == EACCES || err == EPERM) {
      const std::string reason =
          std::string(std::strerror(err)) + text::ToUtf8("; пользователь должен входить в группу dialout"_cp);
      Complain(label, path, "порт не открыт"_cp, reason.c_str());
    } else {
      Complain(label, path, "порт не открыт"_cp, std::strerror(err));
    }
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK)
      Complain(label, path, "порт занят другой программой"_cp, nullptr);
    else
      Complain(label, path, "порт не открыт"_cp, std::strerror(err));
    return nullptr;
  }
  termios probe{};
  if (tcgetattr(fd, &probe) != 0) {
    const int err = errno;
    close(fd);
    Complain(label, path, "порт не открыт"_cp, std::strerror(err));
    return nullptr;
  }
  ioctl(fd, TIOCEXCL);  // other opens fail with EBUSY (not for root)
  return std::make_unique<TermiosPort>(fd);
}

}  // namespace kvt::link
