/*
 * Builds, reads and overwrites the table records, kept in a map by read code. LayoutOf decides
 * from the identity which codes exist and how long their records are; Read and Write both ask it
 * first, so a code outside the exchange's size is refused even if the map holds a block for it.
 * The identity is held by reference and consulted on each call, so a changed size shows at once in
 * what is accepted, while the stored contents follow only after Reset.
 */
#include "sim/station_tables.h"

#include <algorithm>
#include <string>

#include "sim/call_records.h"
#include "sim/digits.h"

namespace kvt::sim {

namespace {

namespace p = link::protocol;
using p::kDirectionFirst, p::kExtensionFirst, p::kExternalFirst, p::kForwarding, p::kTimerSteps, p::kTimerValues,
    p::kTrunkFirst;

constexpr size_t kNumbersInGroup = p::kNumbersInGroup;
constexpr size_t kNumberBytes = p::kNumberBytes;
constexpr size_t kTimerBytes = p::kTimerBytes;
constexpr size_t kDirectionBytes = p::kDirectionBytes;
constexpr uint8_t kExternalLast = p::ExternalCode(p::kExternalGroups - 1);
constexpr uint8_t kDirectionLast = p::DirectionCode(p::kDirectionTables - 1);

// Step length (quarter seconds), default and value (1-10 steps) of the 21
// timer rows: the programming program's own table, with three values changed.
constexpr struct {
  uint16_t unit;
  uint8_t fallback;
  uint8_t value;
} kTimers[p::kTimerRows] = {
    {40, 2, 3},    {4, 5, 5},  {40, 2, 2},   {40, 6, 6}, {4, 5, 5},  {40, 2, 2},  {1, 4, 4},
    {1, 8, 8},     {20, 4, 4}, {40, 3, 3},   {40, 3, 3}, {40, 3, 3}, {20, 2, 2},  {48, 5, 5},
    {1200, 10, 8}, {20, 1, 1}, {1200, 4, 4}, {40, 4, 4}, {8, 2, 2},  {240, 1, 2}, {1, 4, 4},
};

void PutWord(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Lowest byte first, so bit 0 of the first byte is the first extension: 0x00040000 is stored as 00
// 00 04 00.
void PutMask(Bytes& b, size_t at, uint32_t mask) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(mask >> (8 * i));
}

// Ten numbers packed back to back; the missing ones are empty.
Bytes NumberGroup(const std::vector<std::string>& numbers) {
  Bytes out;
  for (size_t i = 0; i < kNumbersInGroup; ++i) {
    const Bytes packed = PackNumber(i < numbers.size() ? numbers[i] : "", p::kNumberDigits);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// Builds the values block or the steps block from the same rows. Slot 0 and the unused slot stay
// zero, so the slot runs ahead of the row. The first row {40, 2, 3} goes to slot 1, bytes 2 and 3:
// as a value 3 * 40 * 2 = 240, as a step word 40 | 2 << 12 = 0x2028. A step length must therefore
// stay below 4096 to keep clear of the default in the top four bits.
Bytes TimerBlock(bool values) {
  Bytes b(kTimerBytes, 0);
  for (int row = 0, slot = 1; row < p::kTimerRows; ++row, ++slot) {
    if (slot == p::kTimerUnusedSlot) ++slot;
    const auto& t = kTimers[row];
    PutWord(b, 2 * slot,
            values ? static_cast<uint16_t>(t.value * t.unit * 2) : static_cast<uint16_t>(t.unit | (t.fallback << 12)));
  }
  return b;
}

}  // namespace

bool StationTables::LayoutOf(uint8_t code, Layout& layout) const {
  // The identity's counts are capped at the protocol's limits, which keeps the trunk and extension
  // codes within their own ranges.
  const size_t extensions = std::min<size_t>(id_.Extensions, p::kMaxExtensions);
  const size_t trunks = std::min<size_t>(id_.Trunks, p::kMaxTrunks);
  if (code == kTimerSteps) {
    layout = {kTimerBytes, kTimerBytes, false};
  } else if (code == kTimerValues) {
    layout = {kTimerBytes, kTimerBytes};
  } else if (code == kForwarding) {
    layout = {extensions, p::kForwardingBytes};
  } else if (code >= kExternalFirst && code <= kExternalLast) {
    layout = {kNumbersInGroup, kNumbersInGroup * kNumberBytes};
  } else if (code >= kDirectionFirst && code <= kDirectionLast) {
    layout = {kDirectionBytes, kDirectionBytes};
  } else if (code >= kTrunkFirst && code < kTrunkFirst + trunks) {
    const size_t size = id_.VersionMajor() > 10 ? p::trunk::kLongLength : p::trunk::kShortLength;
    layout = {size, size};
  } else if (code >= kExtensionFirst && code < kExtensionFirst + extensions) {
    // The fixed part counts one byte for each of the ten phonebook numbers, and one more for the
    // direct call in versions above 12.1.
    const size_t direct = id_.VersionNumber() > 12.1 ? 1 : 0;
    layout = {p::extension::kPhonebook + kNumbersInGroup + direct, p::extension::kLargest};
  } else {
    return false;
  }
  return true;
}

bool StationTables::Read(uint8_t code, Bytes& answer) const {
  Layout layout;
  if (!LayoutOf(code, layout)) return false;
  const auto it = blocks_.find(code);
  // A table that was never stored answers as zeros of the fixed length; a record longer than that
  // goes out whole.
  answer = it != blocks_.end() ? it->second : Bytes{};
  if (answer.size() < layout.fixed) answer.resize(layout.fixed, 0);
  return true;
}

bool StationTables::Write(uint8_t code, const Bytes& data) {
  Layout layout;
  const uint8_t readCode = p::ReadCode(code);
  // The layout is looked up by the read code, since records are stored under it. The map is
  // touched only after these checks, so a refused write leaves no empty block behind.
  if ((code & p::kWriteFlag) == 0 || !LayoutOf(readCode, layout) || !layout.writable) return false;
  Bytes& block = blocks_[readCode];
  // The old record is replaced, not patched: after a short write the old tail is gone, and Read
  // fills the fixed part with zeros. Bytes beyond the largest size are dropped without failing the
  // write.
  block.assign(data.begin(), data.begin() + static_cast<long>(std::min(data.size(), layout.largest)));
  return true;
}

void StationTables::MarkWritable() {
  for (int code = kTimerSteps; p::IsTableCode(static_cast<uint8_t>(code)); ++code) {
    Layout layout;
    // Table codes that this exchange lacks, such as trunks beyond its count, have no layout and
    // get no marker.
    if (LayoutOf(static_cast<uint8_t>(code), layout) && layout.writable)
      blocks_[static_cast<uint8_t>(code)].assign(layout.largest, kMarker);
  }
}

void StationTables::Reset() {
  for (int k = 0; k < kStations; ++k) {
    numbers_[k].clear();
    // A station's table is filled only if its flag bit is set: with flags 0x03, stations 0 and 1
    // get entries and the others stay empty. Model 1 gets none.
    if (id_.Model == 1 || (id_.Flags & (1 << k)) == 0) continue;
    for (int j = 0; j < p::kNumberEntries; ++j) {
      const uint16_t v = DefaultProgramNumber(k, j);
      numbers_[k].push_back(static_cast<uint8_t>(v & 0xFF));
      numbers_[k].push_back(static_cast<uint8_t>(v >> 8));
    }
  }

  // Records left from a larger size must go, because Blocks() hands out whatever is stored.
  blocks_.clear();
  blocks_[kTimerSteps] = TimerBlock(false);
  blocks_[kTimerValues] = TimerBlock(true);

  const int extensions = std::min<int>(id_.Extensions, p::kMaxExtensions);
  Bytes forwarding(extensions);
  for (int k = 0; k < extensions; ++k) forwarding[k] = static_cast<uint8_t>(k + 1);
  blocks_[kForwarding] = forwarding;

  blocks_[kExternalFirst + 0] = NumberGroup({"2345678", "2345679", "84951234567"});
  blocks_[kExternalFirst + 1] = NumberGroup({"3216540"});
  blocks_[kExternalFirst + 2] = NumberGroup({});
  blocks_[kExternalFirst + 3] = NumberGroup({"01", "02", "03", "04"});

  for (uint8_t t = 0; t <= kDirectionLast - kDirectionFirst; ++t) {
    Bytes rows(kDirectionBytes, 0);
    PutMask(rows, 0, 0x00000001);                        // extension 20 first
    PutMask(rows, 4, t == 6 ? 0x00000006 : 0x00000002);  // then 21 (and 22 for the intercom)
    blocks_[kDirectionFirst + t] = rows;
  }

  const bool longTrunk = id_.VersionMajor() > 10;
  for (uint8_t t = 0; t < std::min<int>(id_.Trunks, p::kMaxTrunks); ++t) {
    Bytes r = {static_cast<uint8_t>(t == 1 ? 0x02 : 0x00)};  // trunk 2: no exit with 9
    // Up to major version 10 the record is the flags byte alone; later ones add exit digit 9, line
    // type 0 and the dial buffer.
    if (longTrunk) {
      r.push_back(9);
      r.push_back(0);
      const Bytes dial = PackNumber(t == 0 ? "8" : "", p::trunk::kDialDigits);
      r.insert(r.end(), dial.begin(), dial.end());
    }
    blocks_[kTrunkFirst + t] = r;
  }

  const bool direct = id_.VersionNumber() > 12.1;
  for (uint8_t e = 0; e < extensions; ++e) {
    Bytes r(p::extension::kPhonebook, 0);
    PutMask(r, 0, e == 0 ? 0 : 0x00040000);  // all but extension 20: no international calls
    // Priorities repeat through 0 to 3, so the sixth extension (e = 5) gets 1.
    r[4] = static_cast<uint8_t>(e % 4);
    const Bytes book =
        NumberGroup(e == 0 ? std::vector<std::string>{"2345678", "89161234567"} : std::vector<std::string>{});
    r.insert(r.end(), book.begin(), book.end());
    if (direct) r.push_back(e == 0 ? 0x21 : 0x00);  // extension 20 calls 21 directly
    blocks_[kExtensionFirst + e] = r;
  }
}

}  // namespace kvt::sim
