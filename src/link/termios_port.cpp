#include "link/termios_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "clock/clock.h"
#include "link/line_speed.h"
#include "link/uucp_lock.h"
#include "signals/chained_handler.h"

namespace kvt::link {

namespace {

// A device's waits are the kernel's (poll), so the port keeps to the real
// clock whatever clock the rest of the program runs on.
int64_t NowUs() { return clock::Real().NowUs(); }
int64_t NowMs() { return NowUs() / 1000; }
void SleepUs(int64_t us) { clock::Real().SleepUs(us); }
void SleepMs(int64_t ms) { SleepUs(ms * 1000); }

// The termios state to put back when a terminating signal ends the program
// before the port was restored (static destruction does not run then).
// The lock file goes too, so that it does not wait to be found stale.
struct SignalRestore {
  volatile sig_atomic_t fd = -1;
  termios saved{};
  char lockPath[512] = {};
};
SignalRestore gSignalRestore;

void RestoreOnSignal() {
  const int fd = gSignalRestore.fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &gSignalRestore.saved);
  if (fd >= 0 && gSignalRestore.lockPath[0]) unlink(gSignalRestore.lockPath);
}
// A handler there before (the screen's, the program's own) still runs first.
constinit signals::ChainedHandler gSignalHandler{RestoreOnSignal};

void InstallSignalRestore(int fd, const termios& saved, const std::string& lockPath) {
  gSignalRestore.saved = saved;
  gSignalRestore.lockPath[0] = 0;
  if (lockPath.size() < sizeof gSignalRestore.lockPath)
    std::memcpy(gSignalRestore.lockPath, lockPath.c_str(), lockPath.size() + 1);
  gSignalRestore.fd = fd;
  gSignalHandler.Install();
}

void RemoveSignalRestore() {
  gSignalRestore.fd = -1;
  gSignalHandler.Remove();
}

class TermiosPort final : public Port {
 public:
  // The waits of a line are a byte time or a few of them (half a
  // millisecond at 19200 bit/s), so its sleeps end on time to a microsecond
  // instead of the default 50 us late.
  TermiosPort(int fd, std::unique_ptr<UucpLock> lock) : fd_(fd), lock_(std::move(lock)) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  }
  ~TermiosPort() override {
    if (saved_) RestoreState();
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }  // then the lock file goes

  bool WriteByte(uint8_t byte) override {
    const int64_t start = NowUs();
    if (!WriteAll(byte)) {
      Gone(errno);
      return false;
    }
    tcdrain(fd_);
    // A pseudo-terminal takes the byte at once; keep the time a UART needs.
    SleepUs(ByteTimeUs(speed_) - (NowUs() - start));
    return true;
  }

  bool WriteByteBeforeEcho(uint8_t byte) override {
    if (!WriteAll(byte)) {
      Gone(errno);
      return false;
    }
    if (modemLines_) tcdrain(fd_);  // the modem lines go up again only once it has left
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
        if (got == 1) return Got(b);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        Gone(got < 0 ? errno : 0);
      } else {
        Gone(r < 0 ? errno : 0);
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
    int err = 0;
    for (;;) {
      const ssize_t got = read(fd_, buffer, static_cast<size_t>(max));
      if (got > 0) return Got(static_cast<int>(got));
      if (got < 0 && errno == EINTR) continue;
      if ((got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || (got == 0 && readable)) {
        err = got < 0 ? errno : 0;
        break;
      }
      const int64_t left = deadline - NowMs();
      if (left <= 0) return 0;
      pollfd p{fd_, POLLIN, 0};
      const int r = poll(&p, 1, static_cast<int>(left));
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) return 0;
      if (r < 0 || !(p.revents & POLLIN)) {
        err = r < 0 ? errno : 0;
        break;
      }
      readable = true;
    }
    Gone(err);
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

  bool LineGone() const override { return gone_; }
  int LineErrno() const override { return goneErrno_; }

  void Flush() override { tcflush(fd_, TCIFLUSH); }

  void SaveState() override {
    if (tcgetattr(fd_, &saved_state_) != 0) return;
    saved_ = true;
    InstallSignalRestore(fd_, saved_state_, lock_->Path());
  }

  void RestoreState() override {
    if (!saved_) return;
    tcsetattr(fd_, TCSANOW, &saved_state_);
    saved_ = false;
    RemoveSignalRestore();
  }

 private:
  template <class T>
  T Got(T result) {
    gone_ = false;
    goneErrno_ = 0;
    return result;
  }
  void Gone(int err) {
    gone_ = true;
    goneErrno_ = err == EAGAIN || err == EWOULDBLOCK ? 0 : err;
  }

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
  std::unique_ptr<UucpLock> lock_;
  uint32_t speed_ = 0;
  bool modemLines_ = true;
  bool saved_ = false;
  bool gone_ = false;
  int goneErrno_ = 0;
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

namespace {

FailureKind KindOfOpenError(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return FailureKind::NoDevice;
    case EACCES:
    case EPERM: return FailureKind::Permission;
    case EBUSY: return FailureKind::Busy;
    default: return FailureKind::NotOpened;
  }
}

void NameHolder(const std::string& path, LinkFailure& failure) {
  const pid_t holder = FindDeviceHolder(path);
  if (holder > 0) failure.Holder = DescribeProcess(holder);
}

std::unique_ptr<Port> Refuse(int fd, FailureKind kind, int err, LinkFailure& failure) {
  if (fd >= 0) close(fd);
  failure.Kind = kind;
  failure.Errno = kind == FailureKind::Busy ? 0 : err;
  return nullptr;
}

}  // namespace

// The lock file first, as terminal programs do, then the device itself with
// flock and TIOCEXCL. A port held by another program names it when the lock
// file or /proc tells.
std::unique_ptr<Port> OpenTermiosPort(const std::string& path, LinkFailure& failure) {
  failure.Device = path;
  failure.Holder.clear();
  auto lock = std::make_unique<UucpLock>();
  if (lock->Take(path) == UucpLock::Result::Held) {
    if (lock->Holder() > 0) failure.Holder = DescribeProcess(lock->Holder());
    return Refuse(-1, FailureKind::Busy, 0, failure);
  }
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == EBUSY) NameHolder(path, failure);
    return Refuse(-1, KindOfOpenError(err), err, failure);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) NameHolder(path, failure);
    return Refuse(fd, err == EWOULDBLOCK ? FailureKind::Busy : FailureKind::NotOpened, err, failure);
  }
  termios probe{};
  if (tcgetattr(fd, &probe) != 0) return Refuse(fd, FailureKind::NotOpened, errno, failure);
  ioctl(fd, TIOCEXCL);  // other opens fail with EBUSY (not for root)
  failure.Kind = FailureKind::None;
  failure.Errno = 0;
  return std::make_unique<TermiosPort>(fd, std::move(lock));
}

}  // namespace kvt::link
