#include "link/line_driver.h"

#include <algorithm>

#include "clock/clock.h"
#include "clock/ticks.h"
#include "link/line_speed.h"
#include "link/termios_port.h"

namespace kvt::link {

namespace {

constexpr uint32_t kFallbackSpeed = 4800;
constexpr int kFallbackPauseMs = 100;
constexpr size_t kReceiveRing = 256;
constexpr int64_t kShortEchoMs = 20;
// Bytes of an answer let to gather before a read, as in a UART's receive FIFO.
constexpr int kGatherBytes = 16;
// The speed search starts at the slowest speed.
constexpr uint32_t kFirstProbeSpeed = 2400;
// An answer frame at its longest: length, data, checksum.
constexpr int64_t kLongestAnswerBytes = 258;
// A line on which nothing arrives for this many byte times at its speed
// carries no answer: one on its way comes byte after byte.
constexpr int64_t kQuietByteTimes = 3;

}  // namespace

int LineDriver::TimeoutMs() const { return static_cast<int>((clock::TicksToUs(timeoutTicks_ + 1) + 999) / 1000); }

void LineDriver::Open(int portIndex, uint16_t fixedSpeed, FoundLine tryFirst) {
  openFailure_ = {};
  openFailure_.Port = "COM" + std::to_string(portIndex + 1);
  if (!port_) {
    const std::string path = ComDevicePath(portIndex);
    if (!path.empty())
      port_ = OpenTermiosPort(path, openFailure_);
    else
      openFailure_.Kind = FailureKind::NoDevice;
  }
  if (!port_) return;  // time-out stays at one tick
  active_ = true;
  port_->SaveState();
  saved_ = true;
  const bool hinted = fixedSpeed == 0 && IsTableSpeed(tryFirst.Speed) && tryFirst.Echo != Echo::Unknown;
  Apply(fixedSpeed != 0 ? fixedSpeed : hinted ? tryFirst.Speed : kFirstProbeSpeed);
  Settle();
  if (fixedSpeed == 0 && !(hinted && TryLine(tryFirst))) {
    if (hinted && !Quiet(0)) DropArriving();
    FindSpeed();
  }
  timeoutTicks_ = kLineTicks;
}

void LineDriver::SearchAgain() {
  if (!active_) return;
  timeoutTicks_ = kOpenTicks;
  DropArriving();
  echo_ = Echo::Unknown;
  echoMissed_ = false;
  found_ = {};
  tookTryFirst_ = false;
  FindSpeed();
  timeoutTicks_ = kLineTicks;
}

void LineDriver::Restore() {
  if (!port_) return;
  if (saved_) port_->RestoreState();
  saved_ = false;
  active_ = false;
  port_.reset();
  received_.clear();
}

bool LineDriver::Apply(uint32_t speed) {
  if (!IsTableSpeed(speed) || !port_->SetSpeed(speed)) return false;
  port_->Flush();
  port_->SetModemLines(true);
  speed_ = speed;
  received_.clear();
  return true;
}

// A program that ended while the exchange answered it (killed, or cut off)
// leaves the rest of that answer on its way. A line quiet for a few byte
// times carries none, and the start costs nothing more; when anything
// arrives, it is let end and dropped. An answer that starts only after the
// quiet look is caught by its frame: a frame that does not check makes the
// identification drop what arrives and ask again.
void LineDriver::Settle() {
  const int quietMs = static_cast<int>((kQuietByteTimes * ByteTimeUs(speed_) + 999) / 1000) + 1;
  if (!Quiet(quietMs)) DropArriving();
  port_->Flush();
  received_.clear();
}

bool LineDriver::Quiet(int ms) {
  uint8_t bytes[kReceiveRing];
  return port_->ReadSome(bytes, static_cast<int>(sizeof bytes), ms) == 0;
}

// The line is let run until it has been quiet for a byte's time-out, for at
// most the longest answer at the slowest speed, and what came is dropped, so
// that the next byte read belongs to this program's own request.
void LineDriver::DropArriving() {
  if (!active_) return;
  const int64_t deadline = clock::NowMs() + TimeoutMs() + kLongestAnswerBytes * ByteTimeUs(kFirstProbeSpeed) / 1000;
  uint8_t bytes[kReceiveRing];
  while (clock::NowMs() < deadline && port_->ReadSome(bytes, static_cast<int>(sizeof bytes), TimeoutMs()) > 0) {
  }
  port_->Flush();
  received_.clear();
  expected_ = 0;
  if (found_.Speed == 0) echo_ = Echo::Unknown;
}

bool LineDriver::TakeEarlyBytes() {
  const bool early = earlyBytes_;
  earlyBytes_ = false;
  return early;
}

// One probe at the line found last time, whose echo is known: its answer
// there means nothing changed.
bool LineDriver::TryLine(const FoundLine& line) {
  echo_ = line.Echo;
  if (ProbeZeros() >= (echo_ == Echo::Absent ? 1 : 2)) {
    found_ = line;
    tookTryFirst_ = true;
    return true;
  }
  echo_ = Echo::Unknown;
  return false;
}

// Probes 2400..19200 bit/s with a raw 0x00 that the exchange answers with
// 0x00 at its own speed. An echoing line returns the probe itself at any
// speed, so the zeros are counted: two (echo and answer) or, on a line known
// not to echo, one mean the speed is found. While it is not known whether the
// line echoes, a single zero is either the echo or the answer of a line
// without echo; the next speed tells: no zero at all there means no echo.
void LineDriver::FindSpeed() {
  const uint32_t speed = SearchSpeed();
  if (speed != 0) {
    found_ = {speed, echo_};
    return;
  }
  Apply(kFallbackSpeed);
  clock::SleepMs(kFallbackPauseMs);
}

uint32_t LineDriver::SearchSpeed() {
  uint32_t single = 0;  // speed that gave one zero while the echo was unknown
  for (uint32_t speed = kFirstProbeSpeed; speed <= 19200; speed *= 2) {
    Apply(speed);
    const int zeros = ProbeZeros();
    if (echo_ == Echo::Present) {
      if (zeros >= 2) return speed;
      continue;
    }
    if (echo_ == Echo::Absent) {
      if (zeros >= 1) return speed;
      continue;
    }
    if (zeros >= 2) {
      echo_ = Echo::Present;
      return speed;
    }
    if (zeros == 0) {
      echo_ = Echo::Absent;
      if (single != 0) {
        Apply(single);
        return single;
      }
    } else if (single != 0) {
      echo_ = Echo::Present;  // a zero at two speeds: both were echoes
      single = 0;
    } else {
      single = speed;
    }
  }
  if (single == 0) return 0;
  echo_ = Echo::Absent;
  Apply(single);
  return single;
}

int LineDriver::ProbeZeros() {
  SendRaw(0x00);
  const int wanted = echo_ == Echo::Absent ? 1 : 2;
  const int64_t deadline = clock::NowMs() + TimeoutMs();
  int zeros = 0;
  while (zeros < wanted) {
    const int64_t left = deadline - clock::NowMs();
    if (left <= 0) break;
    const int b = port_->ReadByte(static_cast<int>(left));
    if (b < 0) break;
    if (b != 0) break;  // neither the echo nor the answer: not this speed
    ++zeros;
  }
  return zeros;
}

bool LineDriver::SendRaw(uint8_t byte) {
  if (bytePause_ != 0) clock::SleepMs(bytePause_);
  port_->SetModemLines(false);
  const bool sent = echo_ == Echo::Present ? port_->WriteByteBeforeEcho(byte) : port_->WriteByte(byte);
  port_->SetModemLines(true);
  return sent;
}

// Bytes that came before a byte is sent belong to the answer stream, never to
// its echo.
void LineDriver::KeepWaitingBytes() {
  uint8_t bytes[kReceiveRing];
  const int n = port_->ReadSome(bytes, static_cast<int>(sizeof bytes), 0);
  for (int i = 0; i < n; ++i) Keep(bytes[i]);
  earlyBytes_ = earlyBytes_ || n > 0;
}

void LineDriver::Keep(uint8_t byte) {
  if (received_.size() >= kReceiveRing) received_.pop_front();
  received_.push_back(byte);
}

// Sends one byte and removes its echo: the first byte equal to it that
// arrives within the echo wait after it was sent. Other bytes on the way are
// answer data. The first byte sent on a line tells whether it echoes: when a
// different byte or nothing comes back, it does not, and later bytes are not
// waited for. On an echoing line that stopped echoing (a cable pulled) the
// wait is cut short until an echo comes again.
void LineDriver::WriteByte(uint8_t byte) {
  if (!active_) return;
  expected_ = 0;
  KeepWaitingBytes();
  if (!SendRaw(byte) || echo_ == Echo::Absent) return;
  const int64_t waitMs = echoMissed_ ? 2 * ByteTimeUs(speed_) / 1000 + kShortEchoMs : TimeoutMs();
  const int64_t deadline = clock::NowMs() + waitMs;
  for (;;) {
    // What has arrived is looked at even when the wait is over: a program
    // that was not scheduled for a while must not take its echo for answer.
    const int64_t left = std::max<int64_t>(deadline - clock::NowMs(), 0);
    const int b = port_->ReadByte(static_cast<int>(left));
    if (b < 0) break;
    if (b == byte) {
      echo_ = Echo::Present;
      echoMissed_ = false;
      return;
    }
    Keep(static_cast<uint8_t>(b));
    if (echo_ == Echo::Unknown) break;
  }
  if (echo_ == Echo::Unknown)
    echo_ = Echo::Absent;
  else
    echoMissed_ = true;
}

// Reads what the port holds, waiting for a byte up to the time-out. When more
// bytes of an answer are on the way and none is there yet, sleeps first for
// the time a FIFO's worth of them needs on the line, within the byte's
// time-out, so that one read takes them. The sleep stops a byte short of
// the batch: the last byte is waited for on the descriptor, which wakes when
// it comes, so a late wake-up never delays the end of an answer.
void LineDriver::Receive() {
  if (expected_ <= 1) {
    const int b = port_->ReadByte(TimeoutMs());
    if (b >= 0) Keep(static_cast<uint8_t>(b));
    return;
  }
  uint8_t bytes[kReceiveRing];
  const int64_t deadline = clock::NowUs() + TimeoutMs() * 1000LL;
  int n = port_->ReadSome(bytes, static_cast<int>(sizeof bytes), 0);
  if (n == 0) {
    port_->AwaitBytes((std::min(expected_, kGatherBytes) - 1) * ByteTimeUs(speed_));
    const int64_t leftMs = std::max<int64_t>((deadline - clock::NowUs()) / 1000, 0);
    n = port_->ReadSome(bytes, static_cast<int>(sizeof bytes), static_cast<int>(leftMs));
  }
  for (int i = 0; i < n; ++i) Keep(bytes[i]);
}

int LineDriver::ReadByte() {
  if (received_.empty()) {
    if (!active_) {
      clock::SleepMs(TimeoutMs());
      return -1;
    }
    Receive();
  }
  if (received_.empty()) {
    expected_ = 0;
    return -1;
  }
  if (expected_ > 0) --expected_;
  const uint8_t b = received_.front();
  received_.pop_front();
  return b;
}

}  // namespace kvt::link
