// LineDriver: the byte level of the line to the exchange on top of a Port.
// It finds the line speed, sends single bytes with the exchange's byte pause
// and DTR/RTS low while each byte goes out, removes the line's echo of every
// sent byte, and reads bytes with a time-out counted in clock ticks
// (clock/ticks.h). Its waits run on the clock in use.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "link/failure.h"
#include "link/port.h"

namespace kvt::link {

// Whether the line echoes every byte sent.
enum class LineEcho { Unknown, Present, Absent };

// What a speed search found: the speed (0: none) and the line's echo.
struct FoundLine {
  uint32_t Speed = 0;
  LineEcho Echo = LineEcho::Unknown;
};

class LineDriver {
 public:
  static constexpr int kOpenTicks = 1;   // until the line is open
  static constexpr int kLineTicks = 10;  // afterwards

  // bytePause: milliseconds to wait before each byte (read at every send).
  explicit LineDriver(const uint8_t& bytePause) : bytePause_(bytePause) {}

  // The transport to use instead of the COM device (before Open).
  void UsePort(std::unique_ptr<Port> port) { port_ = std::move(port); }

  // Opens COM<portIndex + 1> unless a port was handed in, saves its state,
  // lets an answer still on its way (to a program that ended) end and drops
  // it, and sets the fixed speed, or finds the speed when it is 0: first at
  // tryFirst's speed (the line found last time), then by the full search.
  // Without a port nothing is sent and every read times out; OpenFailure()
  // tells why.
  void Open(int portIndex, uint16_t fixedSpeed, FoundLine tryFirst = {});

  // Lets whatever is arriving end and drops it (an answer that was not ours
  // after all), however long that takes within the longest answer. On a line
  // whose speed was set, not searched, the echo is learnt again.
  void DropArriving();
  // Whether bytes came in before a byte was sent since the last call: the
  // answer read after it may have begun before its request.
  bool TakeEarlyBytes();
  // Drops what arrives and finds the speed again by the full search (the
  // line found last time took the first probe, but not the requests).
  void SearchAgain();

  // Puts the port's saved state back and lets the port go (idempotent).
  void Restore();

  void WriteByte(uint8_t byte);
  int ReadByte();  // 0-255, or -1 after the time-out

  // Tells that the next count bytes read belong to one answer that is on its
  // way: the driver then lets them gather before it reads, instead of waking
  // for every byte. Each byte keeps its time-out.
  void ExpectBytes(int count) { expected_ = count; }

  bool HasPort() const { return active_; }
  // Why the port is not open (kind None before Open), with port and device.
  const LinkFailure& OpenFailure() const { return openFailure_; }
  // The port's name ("COM1") and device (empty for a port handed in).
  const std::string& PortName() const { return openFailure_.Port; }
  const std::string& DeviceName() const { return openFailure_.Device; }
  bool LineGone() const { return active_ && port_->LineGone(); }
  int LineErrno() const { return active_ ? port_->LineErrno() : 0; }
  uint32_t Speed() const { return speed_; }
  // The line the speed search found (speed 0 when it found none or did not run).
  const FoundLine& Found() const { return found_; }
  // Whether the speed in use is the one Open was asked to try first.
  bool TookTryFirst() const { return tookTryFirst_; }
  int TimeoutTicks() const { return timeoutTicks_; }
  // A byte is late once more than the time-out's ticks have passed (in
  // whole milliseconds, rounded up).
  int TimeoutMs() const;

 private:
  using Echo = LineEcho;

  bool Apply(uint32_t speed);
  void Settle();
  bool Quiet(int ms);
  bool TryLine(const FoundLine& line);
  void FindSpeed();
  uint32_t SearchSpeed();
  int ProbeZeros();
  bool SendRaw(uint8_t byte);
  void KeepWaitingBytes();
  void Keep(uint8_t byte);
  void Receive();

  const uint8_t& bytePause_;
  std::unique_ptr<Port> port_;
  LinkFailure openFailure_;
  bool active_ = false;
  bool saved_ = false;
  int timeoutTicks_ = kOpenTicks;
  uint32_t speed_ = 0;
  Echo echo_ = Echo::Unknown;
  bool echoMissed_ = false;  // an echoing line gave no echo for the last byte
  FoundLine found_;
  bool tookTryFirst_ = false;
  bool earlyBytes_ = false;       // bytes came before a byte was sent
  std::deque<uint8_t> received_;  // bytes read but not yet taken
  int expected_ = 0;              // bytes of the answer in progress still to come
};

}  // namespace kvt::link
