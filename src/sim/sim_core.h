// SimCore: the virtual exchange as a byte machine. Bytes from the PC go in
// with the PC's line speed; the line's echo and the exchange's answers come
// out in Output(). Both the pseudo-terminal server of stnsim and the
// in-process port of the tests drive it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sim/call_records.h"
#include "sim/faults.h"
#include "sim/identity.h"
#include "sim/station_tables.h"

namespace kvt::sim {

struct LogEntry {
  int64_t TimeUs = 0;    // since the core was made
  uint16_t Command = 0;  // 0x4001 for the two-byte request
  Bytes Data;            // data block without the key
  uint32_t LineSpeed = 0;
  bool Garbled = false;      // sent at another speed than the exchange's: not understood
  bool BadChecksum = false;  // data block with a wrong checksum: not answered
  bool Unknown = false;      // no such request here: not answered
  std::string Fault;         // name of the fault put on the answer, empty for none
};

// "12.345 85 12 34 56 78 fault=silence": seconds, request code, data, notes.
std::string FormatLogEntry(const LogEntry& entry);

class SimCore {
 public:
  explicit SimCore(const Identity& id = {}, uint32_t speed = 9600);
  SimCore(const SimCore&) = delete;
  SimCore& operator=(const SimCore&) = delete;

  const Identity& Id() const { return id_; }
  // Changes of the size or model take effect on the contents with ResetContents.
  Identity& MutableId() { return id_; }
  // Default tables and `records` generated call records (same seed, same records).
  void ResetContents(uint32_t seed, int records);

  void SetSpeed(uint32_t bitsPerSecond) { speed_ = bitsPerSecond; }
  uint32_t Speed() const { return speed_; }
  void SetEcho(bool on) { echo_ = on; }
  bool Echo() const { return echo_; }
  // Cuts the identification answer to n bytes (-1: the whole answer).
  void SetIdentificationLength(int n) { idLength_ = n; }
  // The next n fetches (0x02/0x03) get an empty answer, as from an exchange busy writing its buffer.
  void SetBusyFetches(int n) { busy_ = n; }
  void AddFault(const FaultRule& rule) { faults_.push_back(rule); }
  void ClearFaults() { faults_.clear(); }

  // The running clock.
  void SetClock(uint16_t day, uint16_t units);
  void ReadClock(uint16_t& day, uint16_t& units) const;
  int64_t ClockOffset() const { return clockOffset_; }  // seconds ahead of the host's local time
  void SetClockOffset(int64_t seconds) { clockOffset_ = seconds; }

  RecordBuffer& Records() { return records_; }
  StationTables& Tables() { return tables_; }
  int SelectedStation() const { return selected_; }

  void Receive(uint8_t byte, uint32_t lineSpeed, int64_t nowUs);
  std::deque<uint8_t>& Output() { return output_; }
  bool Vanished() const { return vanished_; }

  const std::vector<LogEntry>& Log() const { return log_; }
  void OnRequest(std::function<void(const LogEntry&)> fn) { onRequest_ = std::move(fn); }
  // Grows with every change of the call buffer, the tables or the clock.
  uint64_t Changes() const { return changes_; }

 private:
  enum class Stage { Idle, Second, Length, Data, Checksum };

  void Handle(uint16_t command, const Bytes& data, bool checksumOk);
  bool Answer(uint16_t command, const Bytes& data, Bytes& wire);
  bool AnswerTable(uint8_t command, const Bytes& data, Bytes& wire);
  Bytes Fetch(bool dropPrevious);
  Bytes Frame(const Bytes& plain) const;
  FaultRule* FaultFor(uint16_t command);
  void PutFault(const FaultRule& rule, Bytes& wire, LogEntry& entry);
  void AddLog(LogEntry entry);

  Identity id_;
  uint32_t speed_;
  bool echo_ = true;
  int idLength_ = -1;
  int busy_ = 0;
  int64_t clockOffset_ = 0;
  RecordBuffer records_;
  bool fetched_ = false;  // the front record went out and the next 0x03 drops it
  StationTables tables_;
  int selected_ = 0;
  std::vector<FaultRule> faults_;

  Stage stage_ = Stage::Idle;
  uint8_t command_ = 0;
  uint8_t length_ = 0;
  unsigned sum_ = 0;
  Bytes data_;
  int64_t lastByteUs_ = 0;
  uint32_t lineSpeed_ = 0;

  std::deque<uint8_t> output_;
  bool vanished_ = false;
  int64_t startUs_;
  std::vector<LogEntry> log_;
  std::function<void(const LogEntry&)> onRequest_;
  uint64_t changes_ = 0;
};

}  // namespace kvt::sim
