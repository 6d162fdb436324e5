/*
 * Checks how a raw call record from the exchange becomes the texts that are stored or printed.
 * MakeAnswer lays out the bytes, and Decode passes them to DecodeCallRecord with a layout of
 * model, station count, seconds per unit and output kind. The tests first cover the program number
 * and dialled digits by direct calls, then dates, times and the fields of each model through
 * Decode. Expected texts include their padding, since the fields have fixed widths.
 */
#include "stnserv/call_record.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

using namespace kvt::stnserv;

namespace {

using Answer = std::array<uint8_t, 256>;

// An answer buffer: day, start units, duration units, then the given bytes
// from byte 6 on; the rest reads 0 as in the link's buffer.
Answer MakeAnswer(uint16_t day, uint16_t start, uint16_t duration, std::initializer_list<uint8_t> rest) {
  Answer a{};
  // The 16-bit values go low byte first: day 7305 is 0x1C89 and is stored as 0x89, 0x1C.
  a[0] = day & 0xFF, a[1] = day >> 8, a[2] = start & 0xFF, a[3] = start >> 8;
  a[4] = duration & 0xFF, a[5] = duration >> 8;
  int i = 6;
  for (uint8_t b : rest) a[i++] = b;
  return a;
}

CallRecordText Decode(const Answer& a, uint8_t model, int16_t stations = 1, int16_t kind = OUT_DBASE,
                      uint8_t unitSeconds = 6) {
  CallRecordText r;
  DecodeCallRecord(a.data(), RecordLayout{model, stations, unitSeconds, kind}, r);
  return r;
}

}  // namespace

// A 1 is put before the digits, zero nibbles are skipped, nibble A is the digit 0, and the result
// is padded on the left to four characters: 0x00A5 gives 1, 0, 5. A value of 0 gives blanks only.
TEST(FormatProgramNumber, Cases) {
  struct Case {
    uint16_t Value;
    const char* Text;
  } cases[] = {
      {0x0234, "1234"}, {0x0000, "    "}, {0x00A5, " 105"}, {0x1234, "11234"}, {0x0A0A, " 100"}, {0x0001, "  11"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatProgramNumber(c.Value), c.Text) << std::hex << c.Value;
}

// The high nibble comes first and A stands for 0. B to F become the characters after '9', as 0x30
// + 0xB is ';'. Max cuts the number even inside a byte.
TEST(UnpackDialledDigits, Cases) {
  struct Case {
    std::array<uint8_t, 10> Packed;
    int Max;
    const char* Digits;
  } cases[] = {
      {{0xA1}, 18, "01"},
      {{0x12, 0x34, 0x50}, 18, "12345"},
      {{0x12, 0x34, 0x5A}, 18, "123450"},
      {{0xBC, 0xDE, 0xF0}, 18, ";<=>?"},
      {{0x10, 0x23}, 18, "1"},  // nibble 0 ends the number
      {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x11}, 18, "112233445566778899"},
      {{0x12, 0x34}, 3, "123"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnpackDialledDigits(c.Packed.data(), c.Max), c.Digits) << c.Digits;
}

// Day 0 is 1 January 1980, so day 59 is 29 February of that leap year.
TEST(FormatRecordDate, EachOutputKind) {
  struct Case {
    uint16_t Day;
    int16_t Kind;
    const char* Text;
  } cases[] = {
      {7304, OUT_DBASE, "31.12.99"},
      {7305, OUT_DBASE, "01.01.00"},
      {7305, OUT_LISTING, "01-01-2000"},
      {7305, OUT_IMPORT, "20000101"},
      {59, OUT_LISTING, "29-02-1980"},
      {9132, OUT_DBASE, "01.01.05"},
      // garbled day numbers beyond 2099 still give a two-digit year
      {43830, OUT_DBASE, "01.01.00"},
      {43830, OUT_LISTING, "01-01-2100"},
      {65535, OUT_DBASE, "05.06.59"},
      {65535, OUT_IMPORT, "21590605"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(MakeAnswer(c.Day, 0, 0, {}), 1, 1, c.Kind).Date, std::string(c.Text)) << c.Day;
  }
}

TEST(DecodeCallRecord, TimesAndDuration) {
  struct Case {
    uint16_t Start, Duration;
    uint8_t UnitSeconds;
    const char* StartText;
    const char* DurationText;
  } cases[] = {
      {0, 123, 6, "00:00:00", "00:12:18"},
      {14399, 14400 + 10, 6, "23:59:54", "00:01:00"},  // a duration of a day or more modulo 24 hours
      {7549, 0, 6, "12:34:54", "00:00:00"},
      {3600, 61, 2, "02:00:00", "00:02:02"},
  };
  // Units times their length give seconds: 7549 * 6 = 45294, which is 12:34:54. At 6 seconds a day
  // has 14400 units.
  for (const Case& c : cases) {
    auto r = Decode(MakeAnswer(7365, c.Start, c.Duration, {}), 1, 1, OUT_DBASE, c.UnitSeconds);
    EXPECT_STREQ(r.Start, c.StartText);
    EXPECT_STREQ(r.Duration, c.DurationText);
  }
  // A start time of a whole day of units moves the date on.
  EXPECT_STREQ(Decode(MakeAnswer(7304, 14400, 0, {}), 1).Date, "01.01.00");
}

// Extension in byte 6, trunk in byte 7, digits from byte 8, padded to 18 characters.
TEST(DecodeCallRecord, ModelOneFields) {
  auto r = Decode(MakeAnswer(7305, 0, 0, {25, 3, 0x12, 0x34, 0x5A}), 1);
  EXPECT_STREQ(r.Extension, " 25");
  EXPECT_STREQ(r.Trunk, " 3");
  EXPECT_STREQ(r.TrunkOnly, " 3");
  EXPECT_STREQ(r.Number, "123450            ");
  EXPECT_STREQ(r.ProgramNumber, "");
  EXPECT_STREQ(r.Station, "");

  auto none = Decode(MakeAnswer(7305, 0, 0, {51, 12}), 1);
  EXPECT_STREQ(none.Number, "                  ");
  EXPECT_STREQ(none.Trunk, "12");
}

// Byte 10 holds the station in its top two bits, counted from 2, and the trunk in the low six:
// 0x47 is 1 and 7, so station 3, trunk 07. The station is put before the trunk only when there is
// more than one.
TEST(DecodeCallRecord, LinkedStationFields) {
  struct Case {
    uint8_t Byte10;
    int16_t Stations;
    const char* Station;
    const char* Trunk;
  } cases[] = {
      {0x47, 3, "3", "307"},
      {0x47, 1, "3", "07"},
      {0x05, 2, "2", "205"},
      {0xFF, 2, "5", "563"},
  };
  for (const Case& c : cases) {
    auto r = Decode(MakeAnswer(7305, 0, 0, {0x2C, 0x01, 0x34, 0x02, c.Byte10, 0x81, 0x23}), 2, c.Stations);
    EXPECT_STREQ(r.Station, c.Station);
    EXPECT_STREQ(r.Trunk, c.Trunk);
    EXPECT_STREQ(r.Extension, "300");  // 16 bits
    EXPECT_STREQ(r.ProgramNumber, "1234");
    EXPECT_STREQ(r.Number, "8123              ");
  }
  auto full =
      Decode(MakeAnswer(7305, 0, 0, {20, 0, 0, 0, 1, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x11}), 3);
  EXPECT_STREQ(full.Number, "112233445566778899");
  EXPECT_STREQ(full.ProgramNumber, "    ");
  EXPECT_STREQ(full.Extension, " 20");
}
