// The exchange's memory that requests read and write: the number tables of
// the linked stations (0x84 selects, 0x40 0x01 reads) and the programmable
// tables, each kept as the record its read request answers with (codes and
// layouts in link/protocol.h):
//   0x08        timer steps and defaults, 23 16-bit slots (read only)
//   0x09/0x89   timer values, 23 16-bit slots
//   0x0A/0x8A   call forwarding, one byte per extension
//   0x0C-0x0F   external numbers, four groups of ten packed numbers (write +0x80)
//   0x10-0x16   incoming-call direction, ten 32-bit extension masks each (write +0x80)
//   0x18+t      trunk line t < Trunks: flags, exit digit, line type, dial buffer (write +0x80)
//   0x20+e      extension e < Extensions: settings mask, priority, phonebook, direct call (write +0x80)
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "link/protocol.h"
#include "sim/identity.h"

namespace kvt::sim {

using Bytes = std::vector<uint8_t>;

class StationTables {
 public:
  static constexpr int kStations = link::protocol::kLinkedStations;

  explicit StationTables(const Identity& id) : id_(id) {}

  // Contents of a fresh exchange of the identity's size and version.
  void Reset();

  // Number table of linked station k: 2-byte entries, low byte first.
  Bytes& Numbers(int station) { return numbers_[station]; }
  const Bytes& Numbers(int station) const { return numbers_[station]; }

  // Answer to a read request: the stored record, filled with zero bytes up
  // to the record's fixed part. False when the exchange has no such table.
  bool Read(uint8_t code, Bytes& answer) const;
  // A write request (read code + 0x80) stores its data block (the bytes not
  // sent are zero) up to the record's largest size. False when there is no
  // such table.
  bool Write(uint8_t code, const Bytes& data);

  // Records by read request code.
  std::map<uint8_t, Bytes>& Blocks() { return blocks_; }

  // Every record a write may replace holds a marker that no write makes (its
  // largest size of kMarker bytes; the timer steps stay as they are), so a
  // record nobody wrote shows as such.
  static constexpr uint8_t kMarker = 0xEE;
  void MarkWritable();

 private:
  struct Layout {
    size_t fixed = 0;    // bytes always answered
    size_t largest = 0;  // bytes a write may store
    bool writable = true;
  };
  bool LayoutOf(uint8_t readCode, Layout& layout) const;

  const Identity& id_;
  Bytes numbers_[kStations];
  std::map<uint8_t, Bytes> blocks_;
};

}  // namespace kvt::sim
