#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "clock/clock.h"
#include "link/line_speed.h"

namespace kvt::sim {

namespace {

// The pseudo-terminal paces real bytes, so it keeps to the real clock.
int64_t NowUs() { return clock::Real().NowUs(); }

speed_t CodeOf(uint32_t bitsPerSecond) {
  speed_t code = B9600;
  link::TermiosSpeedCode(bitsPerSecond, code);
  return code;
}

constexpr int kIdleWaitMs = 1000;
constexpr int kRetryWriteMs = 10;
// A PC in the middle of a run sends its next request within a few
// milliseconds of an answer; this much silence means it paused or ended.
constexpr int64_t kQuietUs = 50 * 1000;

}  // namespace

bool PtyServer::Open() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
  const char* name = ptsname(master_);
  if (!name) return false;
  slavePath_ = name;
  slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return false;
  termios t{};
  if (tcgetattr(slave_, &t) != 0) return false;
  cfmakeraw(&t);
  cfsetispeed(&t, CodeOf(core_.Speed()));
  cfsetospeed(&t, CodeOf(core_.Speed()));
  tcsetattr(slave_, TCSANOW, &t);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtyServer::Close() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
  slave_ = master_ = -1;
}

// The master reports the settings of its slave, so this is the speed the PC
// programmed.
uint32_t PtyServer::LineSpeed() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return 0;
  return link::SpeedOfTermiosCode(cfgetospeed(&t));
}

// One byte takes 10 bit times at the line's speed; a byte that is due goes
// out, the next one a byte time later (not in a burst after a late wake-up).
void PtyServer::SendDue(int64_t nowUs) {
  auto& out = core_.Output();
  while (!out.empty() && nowUs >= nextDueUs_) {
    const uint8_t b = out.front();
    const ssize_t put = write(master_, &b, 1);
    if (put != 1) {
      if (put < 0 && errno != EAGAIN && errno != EINTR) out.clear();
      nextDueUs_ = nowUs + kRetryWriteMs * 1000;
      return;
    }
    out.pop_front();
    lastByteUs_ = nowUs;
    const int64_t byteUs = link::ByteTimeUs(LineSpeed());
    nextDueUs_ = std::max(nextDueUs_, nowUs - byteUs) + byteUs;
  }
}

bool PtyServer::Run(int stopFd, const std::function<void()>& whenQuiet) {
  bool heard = false;  // bytes came in since whenQuiet last ran
  for (;;) {
    auto& out = core_.Output();
    if (core_.Vanished()) {
      Close();
      return true;
    }
    int64_t timeoutUs = kIdleWaitMs * 1000LL;
    if (!out.empty())
      timeoutUs = std::clamp<int64_t>(nextDueUs_ - NowUs(), 0, timeoutUs);
    else if (heard)
      timeoutUs = std::clamp<int64_t>(lastByteUs_ + kQuietUs - NowUs(), 0, timeoutUs);
    if (spin_ && (heard || !out.empty())) timeoutUs = 0;
    // To the microsecond: a millisecond poll would send the bytes of a fast
    // line in late pairs.
    const timespec timeout{static_cast<time_t>(timeoutUs / 1000000), static_cast<long>(timeoutUs % 1000000) * 1000};
    pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int r = ppoll(fds, 2, &timeout, nullptr);
    if (r < 0 && errno != EINTR) return false;
    if (fds[1].revents) return false;
    if (fds[0].revents & POLLIN) {
      uint8_t buf[256];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        const int64_t arrivedUs = NowUs();
        const bool idle = out.empty();
        const uint32_t speed = LineSpeed();
        for (ssize_t i = 0; i < n; ++i) core_.Receive(buf[i], speed, NowUs());
        // The byte the PC wrote reaches the exchange a byte time later, and
        // what goes back (its echo, or the answer) takes another one; the
        // time the core took (its log line) is not the line's.
        if (idle && !out.empty()) nextDueUs_ = arrivedUs + 2 * link::ByteTimeUs(speed);
        lastByteUs_ = NowUs();
        heard = true;
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      clock::Real().SleepUs(kRetryWriteMs * 1000);  // no reader on the other side yet: do not spin
    }
    SendDue(NowUs());
    if (heard && out.empty() && NowUs() - lastByteUs_ >= kQuietUs) {
      heard = false;
      whenQuiet();
    }
  }
}

}  // namespace kvt::sim
