// The exchange's memory that requests read and write: the number tables of
// the linked stations (0x84 selects, 0x40 0x01 reads) and the programmable
// tables, each kept as the record its read request answers with.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim/identity.h"

namespace kvt::sim {

using Bytes = std::vector<uint8_t>;

class StationTables {
 public:
  static constexpr int kStations = 3;

  explicit StationTables(const Identity& id) : id_(id) {}

  // Contents of a fresh exchange of the identity's size and version.
  void Reset();

  // Number table of linked station k: 2-byte entries, low byte first.
  Bytes& Numbers(int station) { return numbers_[station]; }
  const Bytes& Numbers(int station) const { return numbers_[station]; }

  // Programmable tables by read request code.
  std::map<uint8_t, Bytes>& Blocks() { return blocks_; }

 private:
  const Identity& id_;
  Bytes numbers_[kStations];
  std::map<uint8_t, Bytes> blocks_;
};

}  // namespace kvt::sim
