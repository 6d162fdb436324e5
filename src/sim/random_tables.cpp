/*
 * Fills a station's tables with seeded random records. A single generator runs through all the
 * builders in a fixed order, so adding, removing or moving a draw changes everything drawn after
 * it. Each builder assembles a record's bytes in layout order and stores it under its command
 * code. Most values are plausible ones, with a small share of odd ones mixed in.
 */
#include "sim/random_tables.h"

#include <algorithm>
#include <random>
#include <vector>

namespace kvt::sim {

namespace {

namespace p = link::protocol;

class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool OneIn(int n) { return Pick(1, n) == 1; }
  uint32_t Bits() { return static_cast<uint32_t>(rng_()); }

 private:
  std::mt19937 rng_;
};

void PutWord(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Lowest byte first: bit 0 of the mask is bit 0 of the first byte.
void PutMask(Bytes& b, uint32_t mask) {
  for (int i = 0; i < p::kMaskBytes; ++i) b.push_back(static_cast<uint8_t>(mask >> (8 * i)));
}

// A number of 0 .. maxDigits digits, packed: mostly the digits' codes 1-10,
// now and then one of the codes 11-15 the digits' halves can also hold; the
// empty and the full number come up often.
Bytes Number(Draw& d, int maxDigits) {
  // One draw in six forces the empty number and another the full one; the remaining four take any
  // length from 1 up.
  const int kind = d.Pick(0, 5);
  const int n = kind == 0 ? 0 : kind == 1 ? maxDigits : d.Pick(1, maxDigits);
  const bool odd = d.OneIn(4);
  std::vector<int> codes;
  for (int i = 0; i < n; ++i) codes.push_back(odd && d.OneIn(3) ? d.Pick(11, 15) : d.Pick(1, 10));
  // A number shorter than the maximum needs its end code; the second zero only fills the last
  // byte. Digits 1 2 3 become 12 30, digits 1 2 become 12 00, and a full number has no end code.
  if (n < maxDigits) codes.push_back(0);
  if (codes.size() % 2 != 0) codes.push_back(0);
  Bytes packed;
  for (std::size_t i = 0; i < codes.size(); i += 2)
    packed.push_back(static_cast<uint8_t>(codes[i] << 4 | codes[i + 1]));
  return packed;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void AppendNumbers(Draw& d, Bytes& out) {
  for (int i = 0; i < p::kNumbersInGroup; ++i) Append(out, Number(d, p::kNumberDigits));
}

// A byte of a field the editors give a small range: mostly from that range,
// now and then anything the byte holds.
uint8_t SmallByte(Draw& d, int hi) { return static_cast<uint8_t>(d.OneIn(8) ? d.Pick(0, 255) : d.Pick(0, hi)); }

bool UsedSlot(int slot) { return slot != 0 && slot != p::kTimerUnusedSlot; }

// Of ten draws on average one gives 0, two give any 12-bit length and seven give a common length.
int StepLength(Draw& d) {
  static constexpr int kCommon[] = {1, 4, 8, 20, 40, 48, 240, 1200};
  switch (d.Pick(0, 9)) {
    case 0: return 0;
    case 1:
    case 2: return d.Pick(1, 0x0FFF);
    default: return kCommon[d.Pick(0, 7)];
  }
}

void Timers(Draw& d, StationTables& t) {
  Bytes steps(p::kTimerBytes, 0), values(p::kTimerBytes, 0);
  for (int slot = 0; slot < p::kTimerSlots; ++slot) {
    if (!UsedSlot(slot)) {
      // The step word of an unused slot stays 0 from the initial fill, while its value word is
      // still random.
      PutWord(values, 2 * slot, d.Pick(0, 0xFFFF));
      continue;
    }
    const int unit = StepLength(d);
    // The step length takes the low 12 bits and the default the top four: length 40 with default 3
    // is 0x3028.
    PutWord(steps, 2 * slot, static_cast<unsigned>(unit | d.Pick(0, 15) << 12));
    const bool whole = unit != 0 && !d.OneIn(3);
    // A whole value is an even multiple of the step length, capped to fit 16 bits: for 1200 the
    // factor is at most 27, giving 64800. A length of 0 never gets here as whole, which also
    // avoids dividing by zero.
    PutWord(values, 2 * slot, whole ? 2u * unit * d.Pick(0, 0xFFFF / (2 * unit)) : d.Pick(0, 0xFFFF));
  }
  t.Blocks()[p::kTimerSteps] = steps;
  t.Blocks()[p::kTimerValues] = values;
}

void Forwarding(Draw& d, StationTables& t, int extensions) {
  Bytes b;
  for (int k = 0; k < extensions; ++k)
    b.push_back(static_cast<uint8_t>(d.OneIn(10) ? (d.OneIn(2) ? 0 : d.Pick(p::kMaxExtensions + 1, 255))
                                                 : d.Pick(1, p::kMaxExtensions)));
  t.Blocks()[p::kForwarding] = b;
}

// Draws may hit the same bit again, so the mask has one to six bits set. The bound must be 1 to 32
// to keep both the draw and the shift valid.
uint32_t SomeOf(Draw& d, int below) {
  uint32_t mask = 0;
  for (int n = d.Pick(1, 6); n > 0; --n) mask |= 1u << d.Pick(0, below - 1);
  return mask;
}

void Directions(Draw& d, StationTables& t, int extensions) {
  for (int table = 0; table < p::kDirectionTables; ++table) {
    Bytes b;
    for (int r = 0; r < p::kDirectionRows; ++r) {
      switch (d.Pick(0, 5)) {
        case 0: PutMask(b, 0); break;
        case 1: PutMask(b, d.Bits()); break;
        case 2: PutMask(b, SomeOf(d, p::kMaxExtensions)); break;
        default: PutMask(b, SomeOf(d, extensions)); break;
      }
    }
    t.Blocks()[p::DirectionCode(table)] = b;
  }
}

void TrunkLines(Draw& d, StationTables& t, const Identity& id) {
  // Version 10 itself still has the one-byte record; the longer one starts at 11.
  const bool longRecord = id.VersionMajor() > 10;
  for (int line = 0; line < std::min<int>(id.Trunks, p::kMaxTrunks); ++line) {
    Bytes b = {SmallByte(d, longRecord ? 0x1F : 0x07)};
    if (longRecord) {
      b.push_back(SmallByte(d, 10));
      b.push_back(SmallByte(d, 2));
      Append(b, Number(d, p::trunk::kDialDigits));
    }
    t.Blocks()[p::TrunkCode(line)] = b;
  }
}

// Mask bits that stand for a setting (bits 3-7, 13-15, 22-23, 30-31 do not).
constexpr uint32_t kSettingBits = 0x3F3F1F07;

void Extensions(Draw& d, StationTables& t, const Identity& id, int extensions) {
  const bool direct = id.VersionNumber() > 12.1;
  for (int e = 0; e < extensions; ++e) {
    Bytes b;
    // Usually only meaningful bits survive; one time in eight the mask lets all 32 through.
    PutMask(b, d.Bits() & (d.OneIn(8) ? ~0u : kSettingBits));
    b.push_back(static_cast<uint8_t>(d.OneIn(2) ? d.Pick(0, 15) : d.Pick(0, 255)));
    AppendNumbers(d, b);
    if (direct) Append(b, Number(d, p::extension::kDirectCallDigits));
    t.Blocks()[p::ExtensionCode(e)] = b;
  }
}

}  // namespace

void RandomTables(StationTables& tables, const Identity& id, uint32_t seed) {
  Draw d(seed);
  const int extensions = std::min<int>(id.Extensions, p::kMaxExtensions);
  // Clearing first removes records of trunks or extensions that this identity does not have.
  tables.Blocks().clear();
  Timers(d, tables);
  Forwarding(d, tables, extensions);
  for (int g = 0; g < p::kExternalGroups; ++g) {
    Bytes b;
    AppendNumbers(d, b);
    tables.Blocks()[p::ExternalCode(g)] = b;
  }
  // With no extensions the bound would be 0 and SomeOf would draw from an empty range, hence at
  // least 1.
  Directions(d, tables, std::max(extensions, 1));
  TrunkLines(d, tables, id);
  Extensions(d, tables, id, extensions);
}

}  // namespace kvt::sim
