/*
 * Plays the exchange's side of the line. Receive assembles requests byte by byte, Handle checks
 * them, applies faults and logs them, and Answer carries them out and frames the reply. Echoes and
 * replies share one output queue, which the port or server drains. The clock is held as an offset
 * from host time, and a change counter goes up when the clock, tables or records change.
 */
#include "sim/sim_core.h"

#include <cstdio>

#include "clock/clock.h"
#include "link/frame.h"
#include "link/protocol.h"
#include "sim/station_clock.h"

namespace kvt::sim {

namespace {

namespace p = link::protocol;

constexpr uint8_t kStray[] = {0xA5, 0x5A};
// A request whose next byte is later than this is abandoned.
constexpr int64_t kRequestGapUs = 1000000;

// Bytes beyond the end count as zero, so a short clock request still yields defined values.
uint16_t WordAt(const Bytes& d, size_t i) {
  const unsigned lo = i < d.size() ? d[i] : 0, hi = i + 1 < d.size() ? d[i + 1] : 0;
  return static_cast<uint16_t>(lo | (hi << 8));
}

}  // namespace

std::string FormatLogEntry(const LogEntry& e) {
  char head[48];
  // Two-byte commands print as four hexadecimal digits, the others as two.
  std::snprintf(head, sizeof head, e.Command >= 0x100 ? "%.3f %04X" : "%.3f %02X", e.TimeUs / 1e6, e.Command);
  std::string line = head;
  if (!e.Data.empty()) line += " " + HexLine(e.Data);
  if (e.Garbled) line += " garbled@" + std::to_string(e.LineSpeed);
  if (e.BadChecksum) line += " badsum";
  if (e.Unknown) line += " unknown";
  if (!e.Fault.empty()) line += " fault=" + e.Fault;
  return line;
}

SimCore::SimCore(const Identity& id, uint32_t speed) : id_(id), speed_(speed), tables_(id_), startUs_(clock::NowUs()) {
  tables_.Reset();
}

// Forgetting the last fetch matters: otherwise a following 0x03 would drop the first record of the
// new buffer unread.
void SimCore::ResetContents(uint32_t seed, int records) {
  tables_.Reset();
  selected_ = 0;
  records_ = GenerateCallRecords(id_, seed, records, HostLocalSeconds() + clockOffset_);
  fetched_ = false;
  ++changes_;
}

void SimCore::SetClock(uint16_t day, uint16_t units) {
  // Keeping the difference rather than the time itself lets the clock run on; ReadClock adds it
  // back to the current host time.
  clockOffset_ = DayUnitsToSeconds(day, units, id_.EffectiveUnitSeconds()) - HostLocalSeconds();
  ++changes_;
}

void SimCore::ReadClock(uint16_t& day, uint16_t& units) const {
  SecondsToDayUnits(HostLocalSeconds() + clockOffset_, id_.EffectiveUnitSeconds(), day, units);
}

// Parses requests byte by byte: a command, a two-byte command (first byte
// 0x40-0x7F), or a command with bit 7 followed by length, keyed data and
// checksum. The line echoes every byte whatever the exchange makes of it.
void SimCore::Receive(uint8_t byte, uint32_t lineSpeed, int64_t nowUs) {
  if (vanished_) return;
  if (echo_) output_.push_back(byte);
  lineSpeed_ = lineSpeed;
  // A byte at the wrong speed is logged and ends any request in progress, but its echo has already
  // been queued.
  if (lineSpeed != speed_) {
    stage_ = Stage::Idle;
    LogEntry e;
    e.Command = byte;
    e.LineSpeed = lineSpeed;
    e.Garbled = true;
    AddLog(std::move(e));
    return;
  }
  // The allowed gap is one second plus the byte pause in milliseconds, so a pause of 20 allows
  // 1.02 s. The late byte is then taken as the start of a new request.
  if (stage_ != Stage::Idle && nowUs - lastByteUs_ > kRequestGapUs + id_.BytePause * 1000LL) stage_ = Stage::Idle;
  lastByteUs_ = nowUs;
  switch (stage_) {
    case Stage::Idle:
      // The write flag must be tested first, because bytes with bit 7 set also compare above the
      // two-byte limit.
      if (byte & p::kWriteFlag) {
        command_ = byte;
        stage_ = Stage::Length;
      } else if (byte >= p::kTwoByteFirst) {
        command_ = byte;
        stage_ = Stage::Second;
      } else {
        Handle(byte, {}, true);
      }
      break;
    case Stage::Second:
      stage_ = Stage::Idle;
      Handle(static_cast<uint16_t>((command_ << 8) | byte), {}, true);
      break;
    case Stage::Length:
      length_ = byte;
      data_.clear();
      sum_ = 0;
      // With length 0 the next byte is the checksum; the Data stage would wait for a size it has
      // already passed.
      stage_ = length_ ? Stage::Data : Stage::Checksum;
      break;
    case Stage::Data:
      // The sum runs over the keyed bytes as they came in, before the key is taken off.
      sum_ += byte;
      data_.push_back(static_cast<uint8_t>(byte ^ id_.Key));
      if (data_.size() == length_) stage_ = Stage::Checksum;
      break;
    case Stage::Checksum:
      stage_ = Stage::Idle;
      Handle(command_, data_, byte == (sum_ & 0xFF));
      break;
  }
}

// A request with a bad checksum is logged but neither carried out nor answered, and fault rules do
// not count it.
void SimCore::Handle(uint16_t command, const Bytes& data, bool checksumOk) {
  LogEntry e;
  e.Command = command;
  e.Data = data;
  e.LineSpeed = lineSpeed_;
  Bytes wire;
  const FaultRule* fault = checksumOk ? FaultFor(command) : nullptr;
  if (!checksumOk) {
    e.BadChecksum = true;
  } else if (fault && fault->Kind == FaultKind::Lost) {
    e.Fault = FaultName(fault->Kind);  // as if it never arrived
  } else if (!Answer(command, data, wire)) {
    e.Unknown = true;
  } else {
    // The request has been carried out by now, so these faults touch only the reply: a silenced
    // clock setting still sets the clock.
    if (fault) PutFault(*fault, wire, e);
    output_.insert(output_.end(), wire.begin(), wire.end());
  }
  AddLog(std::move(e));
}

bool SimCore::Answer(uint16_t command, const Bytes& data, Bytes& wire) {
  switch (command) {
    case p::kSpeedProbe: wire = {0x00}; return true;
    case p::kIdentify: {
      uint16_t day = 0, units = 0;
      ReadClock(day, units);
      Bytes plain = IdentificationData(id_, day, units);
      if (idLength_ >= 0 && static_cast<size_t>(idLength_) < plain.size()) plain.resize(idLength_);
      wire = Frame(plain);
      return true;
    }
    case p::kFetchFirst:
    case p::kFetchNext: wire = Frame(Fetch(command == p::kFetchNext)); return true;
    case p::kSelectStation:
      // The remainder keeps the selection within the linked stations, and a request without data
      // selects station 0.
      selected_ = data.empty() ? 0 : data[0] % p::kLinkedStations;
      wire = Frame({});
      return true;
    case p::kSetClock:
      SetClock(WordAt(data, 0), WordAt(data, 2));
      wire = Frame({});
      return true;
    case p::kReadNumbers: wire = Frame(tables_.Numbers(selected_)); return true;
    // The range check comes before the cast, which would otherwise turn 0x4001 into command 0x01.
    default: return command < 0x100 && AnswerTable(static_cast<uint8_t>(command), data, wire);
  }
}

// Table reads answer the record; writes store the block and answer with an
// empty frame.
bool SimCore::AnswerTable(uint8_t command, const Bytes& data, Bytes& wire) {
  Bytes record;
  if (command & p::kWriteFlag) {
    if (!tables_.Write(command, data)) return false;
    ++changes_;
  } else if (!tables_.Read(command, record)) {
    return false;
  }
  wire = Frame(record);
  return true;
}

// 0x02 answers the record in front; 0x03 first drops the record that went
// out last (it was stored) and answers the next. An empty buffer, or an
// exchange still busy, answers with an empty frame.
Bytes SimCore::Fetch(bool dropPrevious) {
  // A record is dropped only if the previous fetch really delivered one. After a busy or empty
  // answer 0x03 acts like 0x02, so no record is lost unsent.
  if (dropPrevious && fetched_ && !records_.empty()) {
    records_.pop_front();
    ++changes_;
  }
  fetched_ = false;
  if (busy_ > 0) {
    // Each fetch uses up one busy answer, whichever of the two commands asked.
    --busy_;
    return {};
  }
  if (records_.empty()) return {};
  fetched_ = true;
  return records_.front();
}

Bytes SimCore::Frame(const Bytes& plain) const {
  return link::frame::EncodeAnswer(plain.data(), static_cast<int>(plain.size()), id_.Key);
}

// The first rule for this request (every rule counts it).
FaultRule* SimCore::FaultFor(uint16_t command) {
  FaultRule* hit = nullptr;
  for (FaultRule& rule : faults_)
    if (rule.Matches(command) && !hit) hit = &rule;
  return hit;
}

void SimCore::PutFault(const FaultRule& rule, Bytes& wire, LogEntry& entry) {
  entry.Fault = FaultName(rule.Kind);
  switch (rule.Kind) {
    case FaultKind::Checksum: wire.back() = static_cast<uint8_t>(wire.back() + 1); break;
    case FaultKind::Silence: wire.clear(); break;
    case FaultKind::NonEmpty:
      // Only an empty frame, a zero length and its checksum, is altered; replies with data and the
      // one-byte speed probe pass unchanged.
      if (wire.size() == 2 && wire[0] == 0) wire = Frame({0x00});
      break;
    case FaultKind::Stray: wire.insert(wire.begin(), std::begin(kStray), std::end(kStray)); break;
    // Rounds down: five bytes leave two, and a one-byte reply disappears altogether.
    case FaultKind::Cut: wire.resize(wire.size() / 2); break;
    case FaultKind::LengthOnly: wire.resize(1); break;
    case FaultKind::Vanish:
      wire.clear();
      // From here on Receive ignores every byte, without echo or log entry.
      vanished_ = true;
      break;
    case FaultKind::Lost: break;  // handled before the request is carried out
  }
}

void SimCore::AddLog(LogEntry entry) {
  // Times count from the construction of the core. The callback runs after the entry is stored and
  // gets a reference into the log.
  entry.TimeUs = clock::NowUs() - startUs_;
  log_.push_back(std::move(entry));
  if (onRequest_) onRequest_(log_.back());
}

}  // namespace kvt::sim
