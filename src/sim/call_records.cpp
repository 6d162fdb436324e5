/*
 * Makes up call records for a simulated station and keeps them in text files of hex bytes.
 * GenerateCallRecords draws the start times, sorts them, then builds a record for each start from
 * the same Dice, so an added or dropped draw changes what follows it. The layout after the three
 * leading time words depends on id.Model. HexLine and ParseHexLine are the two directions of the
 * file format, one record to a line.
 */
#include "sim/call_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>

#include "sim/digits.h"
#include "sim/station_clock.h"

namespace kvt::sim {

namespace {

class Dice {
 public:
  explicit Dice(uint32_t seed) : gen_(seed) {}
  int Pick(int lo, int hi) {
    // Both ends are included: Pick(8, 180) takes the remainder by 173 and adds 8. A range of one
    // value gives lo without a draw.
    return hi <= lo ? lo : lo + static_cast<int>(gen_() % static_cast<uint32_t>(hi - lo + 1));
  }
  std::string Digits(int count, char firstLo = '0') {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(i == 0 ? Pick(firstLo, '9') : Pick('0', '9'));
    return s;
  }

 private:
  std::mt19937 gen_;
};

// What the caller dialled: nothing for an incoming call, else a local,
// long-distance, international or service number.
std::string DialledNumber(Dice& dice) {
  // Of the 20 values, 6 give an incoming call, 7 a local number, 4 long-distance, 2 international
  // and 1 service.
  const int kind = dice.Pick(0, 19);
  if (kind < 6) return "";
  if (kind < 13) return dice.Digits(7, '2');
  if (kind < 17) return "8" + dice.Digits(3, '1') + dice.Digits(7, '2');
  if (kind < 19) return "810" + dice.Digits(2, '1') + dice.Digits(dice.Pick(8, 10), '1');
  return "0" + dice.Digits(1, '1');
}

int DurationSeconds(Dice& dice) {
  const int kind = dice.Pick(0, 9);
  if (kind < 6) return dice.Pick(8, 180);
  if (kind < 9) return dice.Pick(180, 900);
  return dice.Pick(900, 3600);
}

void PutWord(Record& r, uint16_t v) {
  r.push_back(static_cast<uint8_t>(v & 0xFF));
  r.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<int> PresentStations(uint8_t flags) {
  std::vector<int> k;
  for (int i = 0; i < 3; ++i)
    if (flags & (1 << i)) k.push_back(i);
  // The list is never empty, so the caller may index it: flags 5 gives 0 and 2, flags 0 gives just
  // 0.
  if (k.empty()) k.push_back(0);
  return k;
}

}  // namespace

unsigned HardwareNumber(int station, int entry) {
  // Station 1, entry 5 gives 305; entries from 100 on are numbered apart, four to a station:
  // station 2, entry 103 gives 531.
  return entry < 100 ? 200u + 100u * station + entry : 420u + 4u * station + entry;
}

uint16_t DefaultProgramNumber(int station, int entry) {
  return entry % 9 == 8 ? 0 : NibbleCode(HardwareNumber(station, entry));
}

RecordBuffer GenerateCallRecords(const Identity& id, uint32_t seed, int count, int64_t nowSeconds) {
  Dice dice(seed);
  const uint8_t s = id.EffectiveUnitSeconds();
  // 40 minutes per call, held between an hour and three days: 10 calls span 24000 seconds, and
  // their starts fall 24000 to 3600 seconds before now, which leaves room for the longest call.
  const int64_t span = std::clamp<int64_t>(int64_t{count} * 40 * 60, 3600, 3 * 86400);
  std::vector<int64_t> starts;
  for (int i = 0; i < count; ++i) starts.push_back(nowSeconds - span + dice.Pick(0, static_cast<int>(span - 3600)));
  std::sort(starts.begin(), starts.end());
  const std::vector<int> stations = PresentStations(id.Flags);
  const int trunks = std::max<int>(1, id.Trunks);
  const int extensions = std::clamp<int>(id.Extensions, 1, 32);

  RecordBuffer out;
  for (int64_t start : starts) {
    int duration = DurationSeconds(dice);
    // A call must have ended before now: a start 3600 seconds ago with a duration of 3600 is cut
    // to 3599.
    if (start + duration >= nowSeconds) duration = static_cast<int>(std::max<int64_t>(s, nowSeconds - start - 1));
    uint16_t day = 0, units = 0, dayOfDuration = 0, durationUnits = 0;
    SecondsToDayUnits(start, s, day, units);
    SecondsToDayUnits(duration, s, dayOfDuration, durationUnits);
    const int trunk = dice.Pick(1, trunks);
    const std::string number = DialledNumber(dice);

    Record r;
    PutWord(r, day);
    PutWord(r, units);
    PutWord(r, durationUnits);
    if (id.Model == 1) {
      r.push_back(static_cast<uint8_t>(20 + dice.Pick(0, extensions - 1)));
      r.push_back(static_cast<uint8_t>(trunk));
    } else {
      if (dice.Pick(0, 7) == 0) out.push_back({0xFF, 0xFF});
      const int k = stations[dice.Pick(0, static_cast<int>(stations.size()) - 1)];
      const int entry = dice.Pick(0, 99);
      PutWord(r, static_cast<uint16_t>(HardwareNumber(k, entry)));
      PutWord(r, DefaultProgramNumber(k, entry));
      // The station takes the top two bits, the trunk the lower six: station 2, trunk 5 gives
      // 0x85.
      r.push_back(static_cast<uint8_t>((k << 6) | (trunk & 0x3F)));
    }
    const std::vector<uint8_t> packed = PackNumber(number, 18);
    r.insert(r.end(), packed.begin(), packed.end());
    out.push_back(std::move(r));
  }
  return out;
}

std::string HexLine(const std::vector<uint8_t>& bytes) {
  std::string s;
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
    s += hex;
  }
  return s;
}

bool ParseHexLine(const std::string& line, std::vector<uint8_t>& bytes) {
  bytes.clear();
  int high = -1;
  for (char c : line) {
    if (c == '#') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      // The two digits of a byte must stand together, so "4 1" is refused; the carriage return
      // that getline leaves counts as a blank.
      if (high >= 0) return false;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>((high << 4) | v));
      high = -1;
    }
  }
  return high < 0;
}

bool SaveRecordsFile(const std::string& path, const RecordBuffer& records) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  for (const Record& r : records) f << HexLine(r) << "\r\n";
  f.flush();
  return static_cast<bool>(f);
}

bool LoadRecordsFile(const std::string& path, RecordBuffer& records) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  RecordBuffer loaded;
  std::string line;
  std::vector<uint8_t> bytes;
  while (std::getline(f, line)) {
    if (!ParseHexLine(line, bytes)) return false;
    if (!bytes.empty()) loaded.push_back(bytes);
  }
  // Replaced only after the whole file has parsed, so a bad line leaves the caller's records as
  // they were.
  records = std::move(loaded);
  return true;
}

}  // namespace kvt::sim
