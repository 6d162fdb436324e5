// The generated call buffer and its text form.
#include "sim/call_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "sim/digits.h"
#include "sim/station_clock.h"

namespace kvt::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins the low byte at i with the high byte at i + 1: 0x34, 0x12 gives 0x1234. Neither index is
// checked, so the tests assert the record's size first.
uint16_t Word(const Record& r, size_t i) { return static_cast<uint16_t>(r[i] | (r[i + 1] << 8)); }

// Counts packed digits from byte `from` on, high nibble first, up to the first zero nibble or the
// end of the record: 0x12, 0x30 gives 3. A digit 0 is stored as 10, which leaves zero free as the
// end mark and makes 10 the largest valid nibble.
int DigitCount(const Record& r, size_t from) {
  int n = 0;
  for (size_t i = from; i < r.size(); ++i) {
    for (int nib : {r[i] >> 4, r[i] & 0x0F}) {
      if (nib == 0) return n;
      EXPECT_LE(nib, 10);
      ++n;
    }
  }
  return n;
}

TEST(CallRecords, ModelOneRecordsAreRealistic) {
  Identity id;  // model 1, 6 trunks, 32 extensions, 6-second units
  // Taken once and passed to each call below, because the comparison of equal seeds holds only for
  // the same moment.
  const int64_t now = HostLocalSeconds();
  const RecordBuffer records = GenerateCallRecords(id, 42, 200, now);
  ASSERT_EQ(records.size(), 200u);
  int64_t previous = 0;
  std::set<int> extensions, trunks;
  int withNumber = 0;
  for (const Record& r : records) {
    ASSERT_GE(r.size(), 9u);
    // Bytes 0-1 hold the day, 2-3 the start within the day and 4-5 the duration, the last two in
    // units of 6 seconds. A day has 86400 / 6 = 14400 units, hence the bound on the start below.
    const int64_t start = Word(r, 0) * 86400LL + Word(r, 2) * 6LL;
    const int64_t duration = Word(r, 4) * 6LL;
    EXPECT_GE(start, previous);  // oldest first
    // Starts reach back three days with a minute to spare, and a call may end at most within the
    // current 6-second unit.
    EXPECT_GT(start, now - 3 * 86400 - 60);
    EXPECT_LT(start + duration, now + 6);
    EXPECT_LT(Word(r, 2), 14400);
    EXPECT_LE(duration, 3600);
    previous = start;
    // 32 extensions numbered from 20 end at 51.
    EXPECT_GE(r[6], 20);
    EXPECT_LE(r[6], 51);
    EXPECT_GE(r[7], 1);
    EXPECT_LE(r[7], 6);
    extensions.insert(r[6]);
    trunks.insert(r[7]);
    const int digits = DigitCount(r, 8);
    EXPECT_LE(digits, 18);
    withNumber += digits > 0;
  }
  EXPECT_GT(extensions.size(), 20u);
  EXPECT_EQ(trunks.size(), 6u);
  EXPECT_GT(withNumber, 100);  // mostly outgoing calls
  EXPECT_LT(withNumber, 190);  // and some incoming ones
  EXPECT_EQ(GenerateCallRecords(id, 42, 200, now), records);
  EXPECT_NE(GenerateCallRecords(id, 43, 200, now), records);
}

// With linked stations a record is longer: the extension is a word at 6, its program number a word
// at 8, station and trunk share byte 10, and the digits start at 11. The two-byte FF FF markers
// come on top of the 100 calls asked for.
TEST(CallRecords, LinkedStationRecordsAndMarkers) {
  Identity id;
  id.Model = 3;
  id.Flags = 0x06;
  id.Trunks = 4;
  const RecordBuffer records = GenerateCallRecords(id, 7, 100, HostLocalSeconds());
  int markers = 0, calls = 0;
  for (const Record& r : records) {
    if (r == Record{0xFF, 0xFF}) {
      ++markers;
      continue;
    }
    ++calls;
    ASSERT_GE(r.size(), 12u);
    // The top two bits are the station and the low six the trunk: 0x83 is trunk 3 of station 2.
    const int station = r[10] >> 6;
    EXPECT_TRUE(station == 1 || station == 2);
    EXPECT_GE(r[10] & 0x3F, 1);
    EXPECT_LE(r[10] & 0x3F, 4);
    const unsigned ext = Word(r, 6);
    // The hundreds digit follows the station, 3xx for station 1 and 4xx for station 2; the last
    // two digits index its number table.
    EXPECT_EQ(ext / 100, 2u + station);
    EXPECT_EQ(Word(r, 8), DefaultProgramNumber(station, ext % 100));
    EXPECT_LE(DigitCount(r, 11), 18);
  }
  EXPECT_EQ(calls, 100);
  EXPECT_GT(markers, 3);
}

// The second argument of PackNumber limits the digits. A number below the limit gets a zero nibble
// or byte as its end, while one that reaches it has none: 16 digits fill exactly 8 bytes. A
// leading space ends the number at once, as the empty text does.
TEST(CallRecords, DigitPacking) {
  EXPECT_EQ(PackNumber("12", 16), (Bytes{0x12, 0x00}));
  EXPECT_EQ(PackNumber("123", 16), (Bytes{0x12, 0x30}));
  EXPECT_EQ(PackNumber("0", 16), (Bytes{0xA0}));
  EXPECT_EQ(PackNumber("", 16), (Bytes{0x00}));
  EXPECT_EQ(PackNumber(" 12", 16), (Bytes{0x00}));
  EXPECT_EQ(PackNumber("1234567890123456", 16).size(), 8u);
  EXPECT_EQ(PackNumber("12", 2), (Bytes{0x12}));
  EXPECT_EQ(NibbleCode(234), 0x0234);
  EXPECT_EQ(NibbleCode(105), 0x01A5);
  // From index 100 on the results fit 520 + 4 x station + (index - 100), so station 1 starts at
  // 524; below that they fit 200 + 100 x station + index, so 2 and 99 give 499.
  EXPECT_EQ(HardwareNumber(0, 103), 523u);
  EXPECT_EQ(HardwareNumber(1, 100), 524u);
  EXPECT_EQ(HardwareNumber(2, 99), 499u);
}

TEST(CallRecords, HexLinesAndFiles) {
  Bytes b;
  EXPECT_TRUE(ParseHexLine("1E 4b 00ff  # note", b));
  EXPECT_EQ(b, (Bytes{0x1E, 0x4B, 0x00, 0xFF}));
  EXPECT_EQ(HexLine(b), "1E 4B 00 FF");
  EXPECT_FALSE(ParseHexLine("1E 4", b));
  EXPECT_FALSE(ParseHexLine("1G", b));

  // mkstemp writes the name it chose into this array, so it cannot be a literal; its descriptor is
  // closed at once because only the name is used.
  char path[] = "/tmp/kvt-records-XXXXXX";
  close(mkstemp(path));
  const RecordBuffer records = GenerateCallRecords(Identity{}, 1, 5, HostLocalSeconds());
  ASSERT_TRUE(SaveRecordsFile(path, records));
  std::ifstream f(path, std::ios::binary);
  std::string first;
  std::getline(f, first);
  // getline takes off the \n alone, so the \r left here shows that saved lines end in CR LF.
  EXPECT_EQ(first, HexLine(records[0]) + "\r");
  RecordBuffer back;
  ASSERT_TRUE(LoadRecordsFile(path, back));
  EXPECT_EQ(back, records);

  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // it is loaded. Comments, blank lines and bare LF endings are accepted, and the five records
  // already in `back` are replaced.
  std::ofstream(path) << "# two records\n01 02 03\n\nFF FF\n";
  ASSERT_TRUE(LoadRecordsFile(path, back));
  EXPECT_EQ(back, (RecordBuffer{{1, 2, 3}, {0xFF, 0xFF}}));
  std::ofstream(path) << "01 0Z\n";
  EXPECT_FALSE(LoadRecordsFile(path, back));
  unlink(path);
  EXPECT_FALSE(LoadRecordsFile(path, back));
}

}  // namespace
}  // namespace kvt::sim
