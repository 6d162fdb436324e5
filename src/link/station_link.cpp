#include "link/station_link.h"

#include <cstdio>
#include <utility>

#include "link/frame.h"
#include "link/line_driver.h"
#include "link/line_memory.h"
#include "link/port.h"
#include "link/protocol.h"

namespace kvt::link {

namespace {

namespace p = protocol;

// Version text of identification bytes 6 and 7: byte 7 in hexadecimal
// (nothing when 0), the high nibble of byte 6, a point, its low nibble in
// decimal; at most 5 characters.
std::string VersionText(uint8_t low, uint8_t high) {
  char text[16];
  if (high != 0)
    std::snprintf(text, sizeof text, "%X%X.%u", high, low >> 4, low & 0x0Fu);
  else
    std::snprintf(text, sizeof text, "%X.%u", low >> 4, low & 0x0Fu);
  return std::string(text).substr(0, 5);
}

uint16_t Word(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

// The name after the fixed part, up to its zero byte or the answer's end.
std::string NameOf(const uint8_t* answer, int length) {
  std::string name;
  for (int i = p::id::kName; i < length && answer[i] != 0 && name.size() < p::id::kNameMax; ++i)
    name += static_cast<char>(answer[i]);
  return name;
}

}  // namespace

StationLink::StationLink(uint8_t& portIndex, uint8_t& retries, uint8_t& irq, uint16_t& speed)
    : portIndex_(portIndex),
      retries_(retries),
      irq_(irq),
      speed_(speed),
      line_(std::make_unique<LineDriver>(BytePause)) {
  portIndex_ = 0;
  retries_ = 2;
  irq_ = 255;
  speed_ = 0;
}

StationLink::~StationLink() { RestorePort(); }

void StationLink::UsePort(std::unique_ptr<Port> port) { line_->UsePort(std::move(port)); }

void StationLink::RestorePort() { line_->Restore(); }

uint32_t StationLink::LineSpeed() const { return line_->HasPort() ? line_->Speed() : 0; }

bool StationLink::PortOpen() const { return line_->HasPort(); }

// The interrupt choice becomes the vector number (0 polling, 0x0B IRQ3,
// 0x0C IRQ4) as the settings expect; the termios back end needs neither.
void StationLink::OpenLink() {
  opened_ = true;
  switch (irq_) {
    case 0: break;
    case 3: irq_ = 0x0B; break;
    case 4: irq_ = 0x0C; break;
    default: irq_ = (portIndex_ % 2 == 0) ? 0x0C : 0x0B; break;
  }
  if (!memoryPath_.empty() && speed_ == 0 && tryFirst_.Speed == 0) tryFirst_ = RecallLine(memoryPath_);
  line_->Open(portIndex_, speed_, tryFirst_);
}

void StationLink::KeepFoundLine() {
  if (memoryPath_.empty() || lineKept_ || speed_ != 0) return;
  lineKept_ = true;
  const int error = KeepLine(memoryPath_, line_->Found());
  if (error != 0) lineNote_ = LineNotKeptText(memoryPath_, error);
}

std::string StationLink::TakeLineNote() { return std::exchange(lineNote_, {}); }

const FoundLine& StationLink::SearchedLine() const { return line_->Found(); }

void StationLink::SendCommand(uint16_t command) {
  for (uint8_t b : frame::EncodeCommand(command)) line_->WriteByte(b);
}

void StationLink::SendFrame(uint8_t command, const uint8_t* data, int length) {
  for (uint8_t b : frame::EncodeRequest(command, data, length, FrameKey)) line_->WriteByte(b);
}

// Once the length byte is in, the data and the checksum are known to follow.
int StationLink::ReceiveFrame() {
  bool first = true;
  frame::AnswerFault fault = frame::AnswerFault::None;
  const int n = frame::ReadAnswer(
      [this, &first] {
        const int b = line_->ReadByte();
        if (first && b >= 0) line_->ExpectBytes(b + 1);
        first = false;
        return b;
      },
      FrameKey, buffer_, &fault);
  checksumBad_ = fault == frame::AnswerFault::Checksum;
  return n;
}

int StationLink::Failed(FailureKind kind) {
  failure_ = {};
  failure_.Kind = kind;
  failure_.Port = line_->PortName();
  failure_.Device = line_->DeviceName();
  return -1;
}

// Without a port every answer fails for the reason the port did not open; on
// an open line the answer was late or wrong, or the line is gone.
int StationLink::AnswerFailed() {
  if (!line_->HasPort()) {
    const FailureKind kind = line_->OpenFailure().Kind;
    if (kind == FailureKind::None) return Failed(FailureKind::NotOpened);
    failure_ = line_->OpenFailure();
    return -1;
  }
  if (line_->LineGone()) {
    Failed(FailureKind::LineGone);
    failure_.Errno = line_->LineErrno();
    return -1;
  }
  return Failed(checksumBad_ ? FailureKind::BadChecksum : FailureKind::Timeout);
}

template <class SendFn>
int StationLink::Repeat(SendFn send) {
  for (int attempt = 0; attempt <= retries_; ++attempt) {
    send(attempt);
    const int n = ReceiveFrame();
    if (n >= 0) {
      failure_ = {};
      repeated_ = attempt > 0;
      return n;
    }
  }
  return AnswerFailed();
}

int StationLink::IdentifyOnce() {
  FrameKey = 0;
  line_->TakeEarlyBytes();
  SendCommand(p::kIdentify);
  return ReceiveFrame();
}

int StationLink::Identify() {
  if (!opened_) OpenLink();
  int n = IdentifyOnce();
  if (n < 0 && line_->TakeEarlyBytes()) {
    line_->DropArriving();
    n = IdentifyOnce();
  }
  if (n < 0 && line_->TookTryFirst()) {
    line_->SearchAgain();
    n = IdentifyOnce();
  }
  if (n < 0) return AnswerFailed();
  failure_ = {};
  KeepFoundLine();
  FrameKey = buffer_[p::id::kKey];
  for (int i = 0; i < n; ++i) buffer_[i] ^= FrameKey;
  StationDay = Word(buffer_ + p::id::kDay);
  StationTime = Word(buffer_ + p::id::kTime);
  StationFlags = buffer_[p::id::kFlags];
  Model = buffer_[p::id::kModel];
  Version = VersionText(buffer_[p::id::kVersionLow], buffer_[p::id::kVersionHigh]);
  Trunks = buffer_[p::id::kTrunks];
  Extensions = buffer_[p::id::kExtensions];
  BytePause = buffer_[p::id::kBytePause];
  UnitSeconds = buffer_[p::id::kUnitSeconds] != 0 ? buffer_[p::id::kUnitSeconds] : 6;
  FactoryNumber = Word(buffer_ + p::id::kFactory);
  StationName = NameOf(buffer_, n);
  return n;
}

int StationLink::Exchange(uint8_t command, const uint8_t* data, int length) {
  return Repeat([&](int) { SendFrame(command, data, length); });
}

int StationLink::Query(uint16_t command) {
  return Repeat([&](int) { SendCommand(command); });
}

// A repetition always asks with command 2: a command 3 whose answer was lost
// has already dropped the previous record, and 2 drops nothing.
int StationLink::FetchCallRecord(bool first) {
  return Repeat([&](int attempt) { SendCommand(first || attempt > 0 ? p::kFetchFirst : p::kFetchNext); });
}

int StationLink::SetStationClock() {
  DateTimeToUnits(ReadPcClock(), UnitSeconds, StationDay, StationTime);
  const uint8_t data[p::kClockLength] = {static_cast<uint8_t>(StationDay & 0xFF), static_cast<uint8_t>(StationDay >> 8),
                                         static_cast<uint8_t>(StationTime & 0xFF),
                                         static_cast<uint8_t>(StationTime >> 8)};
  return Exchange(p::kSetClock, data, p::kClockLength);
}

int StationLink::SelectStation(uint8_t station) { return Exchange(p::kSelectStation, &station, 1); }

int StationLink::ReadNumberTable() { return Query(p::kReadNumbers); }

int StationLink::ReadTable(uint8_t readCode) {
  return p::IsTableCode(readCode) ? Query(readCode) : Failed(FailureKind::BadRequest);
}

int StationLink::WriteTable(uint8_t readCode, const uint8_t* data, int length) {
  if (!p::IsTableCode(readCode)) return Failed(FailureKind::BadRequest);
  const int n = Exchange(p::WriteCode(readCode), data, length);
  if (n > 0) return Failed(FailureKind::UnexpectedAnswer);
  return n;
}

}  // namespace kvt::link
