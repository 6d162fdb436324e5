// StationLink: the serial line to the exchange. The port driver (open, speed
// probe, byte moves with time-outs, restore), the frame protocol with key,
// checksum and repetitions, and the identification fields of the exchange.
// Operations return the answer length, or -1 on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/station_time.h"

namespace kvt::link {

class Port;        // byte transport: termios device, pseudo-terminal or in-process exchange
class LineDriver;  // byte level of the line (speed, echo, time-outs)

class StationLink {
 public:
  static constexpr int kBufferSize = 256;

  // Bound to four settings of the options record; writes their defaults
  // (port index 0, retries 2, interrupt 255 = automatic, speed 0 = search).
  StationLink(uint8_t& portIndex, uint8_t& retries, uint8_t& irq, uint16_t& speed);
  ~StationLink();  // restores the port when it was opened
  StationLink(const StationLink&) = delete;
  StationLink& operator=(const StationLink&) = delete;

  // Tests hand in a transport before the first Identify; otherwise the link
  // opens the device named by KVT_COM<n> (default /dev/ttyS<n-1>).
  void UsePort(std::unique_ptr<Port> port);

  int Identify();
  int Exchange(uint8_t command, const uint8_t* data, int length);
  int Query(uint16_t command);
  int FetchCallRecord(bool first);
  int SetStationClock();

  // Restores the port's saved state now (idempotent); the destructor calls it.
  void RestorePort();

  // Data of the last answer frame, un-keyed; bytes beyond the answer read 0.
  const uint8_t* Buffer() const { return buffer_; }

  // Line speed in use in bit/s (0 before the port is open or without a port),
  // and whether a port is open.
  uint32_t LineSpeed() const;
  bool PortOpen() const;

  // Identification fields.
  uint16_t StationDay = 0;
  uint16_t StationTime = 0;
  uint8_t Model = 1;
  uint8_t StationFlags = 0;
  std::string Version = "10.0";
  uint8_t Trunks = 0;
  uint8_t Extensions = 0;
  uint16_t FactoryNumber = 0;
  uint8_t UnitSeconds = 6;
  uint8_t BytePause = 0;
  uint8_t FrameKey = 0;

 private:
  void OpenLink();
  void SendCommand(uint16_t command);
  void SendFrame(uint8_t command, const uint8_t* data, int length);
  int ReceiveFrame();
  // Sends the request of each attempt (0 = first) until an answer frame is
  // valid, 1 + retries attempts at most.
  template <class SendFn>
  int Repeat(SendFn send);

  uint8_t buffer_[kBufferSize] = {};
  uint8_t& portIndex_;
  uint8_t& retries_;
  uint8_t& irq_;
  uint16_t& speed_;
  bool opened_ = false;
  std::unique_ptr<LineDriver> line_;
};

}  // namespace kvt::link
