#include "sim/station_tables.h"

#include "sim/call_records.h"

namespace kvt::sim {

namespace {
constexpr int kNumberEntries = 104;
}

void StationTables::Reset() {
  for (int k = 0; k < kStations; ++k) {
    numbers_[k].clear();
    if (id_.Model == 1 || (id_.Flags & (1 << k)) == 0) continue;
    for (int j = 0; j < kNumberEntries; ++j) {
      const uint16_t v = DefaultProgramNumber(k, j);
      numbers_[k].push_back(static_cast<uint8_t>(v & 0xFF));
      numbers_[k].push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  blocks_.clear();
}

}  // namespace kvt::sim
