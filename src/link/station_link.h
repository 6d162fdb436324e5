// StationLink: the serial line to the exchange. The port driver (open, speed
// probe, byte moves with time-outs, restore), the frame protocol with key,
// checksum and repetitions, and the identification fields of the exchange.
// Operations return the answer length, or -1 on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "link/failure.h"
#include "link/line_driver.h"
#include "link/station_time.h"

namespace kvt::link {

class Port;  // byte transport: termios device, pseudo-terminal or in-process exchange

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

  // The line a speed search found last time, to be tried before the full
  // search (before the first Identify; without a speed setting only).
  void TryLineFirst(const FoundLine& line) { tryFirst_ = line; }
  // Keeps the line in the file at path (link/line_memory.h) from run to run:
  // the first Identify tries the line it tells first, and the first one that
  // succeeds writes the line its search found there (before the first
  // Identify; with a fixed speed the file is neither read nor written).
  void KeepLineIn(std::string path) { memoryPath_ = std::move(path); }
  // Once: the line for the user (CP866) when the line found could not be
  // kept; empty when it was, or there was nothing to keep.
  std::string TakeLineNote();
  // The line this run's speed search found (speed 0: none, or no search).
  const FoundLine& SearchedLine() const;

  // Identification (request 0x01): opens the port on first use, takes the
  // frame key and fills the identification fields below. An answer that
  // does not check after bytes came before the request is the end of one to
  // a program that ended: what arrives is dropped and the request sent
  // again, once. When the line tried first took the probe but not the
  // request, the speed is searched again.
  int Identify();
  // A request with a data block, and a request without one (codes of 0x100
  // and more go out as two bytes); both repeat a failed answer.
  int Exchange(uint8_t command, const uint8_t* data, int length);
  int Query(uint16_t command);
  // Call record: first (0x02) or the next, dropping the one sent last (0x03).
  int FetchCallRecord(bool first);
  // Sets the exchange's clock from the PC's calendar clock; 0 on success.
  int SetStationClock();

  // Linked stations: selects station 0-2, then reads its number table.
  int SelectStation(uint8_t station);
  int ReadNumberTable();

  // One table record: its read request (protocol.h), the answer in Buffer();
  // a code that is no table read (protocol::IsTableCode) fails at once;
  // and its write (read code + 0x80) with `length` bytes of data, trailing
  // zeros not sent. A write succeeds (0) only when the exchange acknowledges
  // it with an empty answer; an answer with data counts as failure (-1).
  int ReadTable(uint8_t readCode);
  int WriteTable(uint8_t readCode, const uint8_t* data, int length);

  // Why the last operation that failed (-1) did, with the port and device;
  // kind None after an operation that succeeded.
  const LinkFailure& LastFailure() const { return failure_; }
  // The last failure was told where it happened: the exit need not tell it again.
  void ForgetFailure() { failure_ = {}; }
  // True when the last request that succeeded was answered only on a
  // repetition (for a call record: a 03 repeated as 02, which brings the
  // record sent last once more when the 03 never reached the exchange).
  bool AnswerRepeated() const { return repeated_; }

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
  // Station name sent after the fixed part of the identification (CP866, at
  // most 19 characters); empty when the exchange sends none.
  std::string StationName;

 private:
  void OpenLink();
  void SendCommand(uint16_t command);
  void SendFrame(uint8_t command, const uint8_t* data, int length);
  int ReceiveFrame();
  int IdentifyOnce();
  void KeepFoundLine();
  // Keeps the reason of a failed answer and returns -1.
  int Failed(FailureKind kind);
  int AnswerFailed();
  // Sends the request of each attempt (0 = first) until an answer frame is
  // valid, 1 + retries attempts at most.
  template <class SendFn>
  int Repeat(SendFn send);

  uint8_t buffer_[kBufferSize] = {};
  LinkFailure failure_;
  bool repeated_ = false;
  bool checksumBad_ = false;  // the last answer failed on its checksum
  uint8_t& portIndex_;
  uint8_t& retries_;
  uint8_t& irq_;
  uint16_t& speed_;
  bool opened_ = false;
  FoundLine tryFirst_;
  std::string memoryPath_;  // the file the line is kept in; empty: none
  bool lineKept_ = false;   // the line found was kept, or tried to be
  std::string lineNote_;
  std::unique_ptr<LineDriver> line_;
};

}  // namespace kvt::link
