// The tables' exchange records: each decoder and encoder as a pure function
// on byte arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/tables.h"

namespace kvt::stnprog {
namespace {

// An answer as the link leaves it: the data, then zero bytes to 256.
struct Answer {
  explicit Answer(const Bytes& data) : length(static_cast<int>(data.size())) {
    std::copy(data.begin(), data.end(), bytes);
  }
  uint8_t bytes[256] = {};
  int length;
};

Bytes TimerRecord(const std::vector<uint16_t>& slots) {
  Bytes b;
  for (uint16_t w : slots) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>(w >> 8));
  }
  return b;
}

TEST(VrRecord, UnitsDefaultsAndValuesBySlot) {
  VrTbl vr;
  std::vector<uint16_t> units(23, 0), values(23, 0);
  for (int r = 0; r < VrTbl::kRows; ++r) {
    units[VrTbl::SlotOf(r)] = static_cast<uint16_t>((r + 1) | ((r % 10 + 1) << 12));
    values[VrTbl::SlotOf(r)] = static_cast<uint16_t>(2 * (r + 1) * 3);
  }
  units[15] = 0xFFFF;  // an unused slot is never taken
  const Answer u(TimerRecord(units)), v(TimerRecord(values));
  vr.DecodeUnits(u.bytes, u.length, 12.2);
  vr.DecodeValues(v.bytes, v.length, 12.2);
  for (int r = 0; r < VrTbl::kRows; ++r) {
    EXPECT_EQ(vr.Row[r].Unit, r + 1) << r;
    EXPECT_EQ(vr.Row[r].Default, r % 10 + 1) << r;
    EXPECT_EQ(vr.Row[r].Value, 3) << r;
  }
  EXPECT_EQ(VrTbl::SlotOf(13), 14);
  EXPECT_EQ(VrTbl::SlotOf(14), 16);
  EXPECT_EQ(VrTbl::SlotOf(20), 22);
}

TEST(VrRecord, ShortAnswerAndZeroUnit) {
  VrTbl vr;
  std::vector<uint16_t> values(23, 0);
  for (int s = 1; s < 23; ++s) values[s] = static_cast<uint16_t>(2 * 40 * 7);
  vr.Row[1].Unit = 0;
  Bytes data = TimerRecord(values);
  data.resize(2 * 4 + 1);  // slots 0-3 whole, half of slot 4
  const Answer a(data);
  vr.DecodeValues(a.bytes, a.length, 12.2);
  EXPECT_EQ(vr.Row[0].Value, 7);  // slot 1: unit 40
  EXPECT_EQ(vr.Row[1].Value, 5);  // unit 0: kept (built-in default)
  EXPECT_EQ(vr.Row[2].Value, 7);  // the next rows take their own slots
  EXPECT_EQ(vr.Row[3].Value, 6);  // slot 4 lies only half in the answer: kept (default 6)
}

TEST(VrRecord, WriteCarriesValueTimesUnitTimesTwo) {
  VrTbl vr;
  vr.Row[14].Value = 10;  // T27, 1200 quarter seconds a step
  const Bytes data = vr.EncodeValues(12.2);
  ASSERT_EQ(data.size(), 46u);
  auto slot = [&](int s) { return data[2 * s] | (data[2 * s + 1] << 8); };
  EXPECT_EQ(slot(0), 0);
  EXPECT_EQ(slot(15), 0);
  EXPECT_EQ(slot(1), 2 * 40 * 2);      // T12: 2 steps of 40
  EXPECT_EQ(slot(16), 10 * 1200 * 2);  // T27
  EXPECT_EQ(slot(22), 4 * 1 * 2);      // T33
}

TEST(PraRecord, TargetIndexPlusOne) {
  PraTbl pra;
  const Answer a({2, 1, 32, 0, 33});
  pra.Decode(a.bytes, a.length, 12.2);
  EXPECT_EQ(pra.Row[0].Target, 21);
  EXPECT_EQ(pra.Row[1].Target, 20);
  EXPECT_EQ(pra.Row[2].Target, 51);
  EXPECT_EQ(pra.Row[3].Target, 23);  // 0 names no extension: no forwarding
  EXPECT_EQ(pra.Row[4].Target, 24);  // nor does 33
  EXPECT_EQ(pra.Row[5].Target, 25);  // beyond the answer: as it was
  EXPECT_EQ(pra.Encode(3, 12.2), (Bytes{2, 1, 32}));
  EXPECT_EQ(pra.Encode(32, 12.2).size(), 32u);
}

TEST(SlRecord, EncodeByVersion) {
  const struct {
    int verMajor;
    int16_t flags[5];
    char exitDigit;
    int16_t lineType;
    const char* dial;
    Bytes data;
  } cases[] = {
      {12, {0, 0, 0, 0, 0}, '8', 1, "123     ", {0x00, 0x08, 0x00, 0x12, 0x30}},
      {12, {1, 1, 1, 1, 1}, '0', 3, "        ", {0x1F, 0x0A, 0x02, 0x00}},
      {11, {0, 1, 0, 1, 0}, ' ', 2, "12345678", {0x0A, 0x00, 0x01, 0x12, 0x34, 0x56, 0x78}},
      {10, {1, 1, 1, 1, 1}, '8', 1, "123     ", {0x07}},  // only flags 0-2
      {10, {0, 0, 0, 0, 0}, '8', 1, "        ", {0x00}},  // the link drops the zero byte
  };
  for (const auto& c : cases) {
    SlTbl sl;
    sl.Line[2].BanOutAll = c.flags[0];
    sl.Line[2].BanOut9 = c.flags[1];
    sl.Line[2].BanOffT27 = c.flags[2];
    sl.Line[2].FaxMode = c.flags[3];
    sl.Line[2].NoTariffIn = c.flags[4];
    sl.Line[2].ExitDigit = c.exitDigit;
    sl.Line[2].LineType = c.lineType;
    sl.Line[2].DialBuffer = c.dial;
    EXPECT_EQ(sl.Encode(2, c.verMajor), c.data) << c.verMajor << " " << c.dial;
  }
}

TEST(SlRecord, DecodeByVersionAndLength) {
  const struct {
    int verMajor;
    Bytes answer;
    int flags;  // BanOutAll | BanOut9 << 1 | ... as stored afterwards
    char exitDigit;
    int lineType;
    const char* dial;
  } cases[] = {
      {12, {}, 0x00, '8', 1, "5       "},  // empty answer: the row as it was
      {12, {0x1F, 0x0A, 0x02, 0x12, 0x30}, 0x1F, '0', 3, "123     "},
      {12, {0x02, 0x00, 0x01}, 0x02, '0', 2, "5       "},        // no dial bytes: kept
      {12, {0x00, 0x09}, 0x00, '9', 1, "5       "},              // line type beyond the answer: kept
      {12, {0x00, 0x0B, 0x07}, 0x00, '8', 1, "5       "},        // out-of-range values: kept
      {10, {0x1F, 0x03, 0x02, 0x12}, 0x07, '8', 1, "5       "},  // major 10: flags 0-2 only
  };
  for (const auto& c : cases) {
    SlTbl sl;
    sl.Line[0].DialBuffer = "5       ";
    const Answer a(c.answer);
    sl.Decode(0, a.bytes, a.length, c.verMajor);
    const int flags = sl.Line[0].BanOutAll | sl.Line[0].BanOut9 << 1 | sl.Line[0].BanOffT27 << 2 |
                      sl.Line[0].FaxMode << 3 | sl.Line[0].NoTariffIn << 4;
    EXPECT_EQ(flags, c.flags) << c.answer.size();
    EXPECT_EQ(sl.Line[0].ExitDigit, c.exitDigit) << c.answer.size();
    EXPECT_EQ(sl.Line[0].LineType, c.lineType) << c.answer.size();
    EXPECT_EQ(sl.Line[0].DialBuffer, c.dial) << c.answer.size();
  }
}

TEST(NavRecord, RowsAreSetsOfExtensions) {
  NavTbl nav;
  nav.Cell(2, 0, 0) = 21;
  nav.Cell(2, 0, 2) = 25;
  nav.Cell(2, 1, 0) = 25;  // a set: order and duplicates do not matter
  nav.Cell(2, 1, 1) = 51;
  nav.Cell(2, 1, 2) = 25;
  const Bytes data = nav.Encode(2, 12.2);
  ASSERT_EQ(data.size(), 40u);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), (Bytes{0x22, 0, 0, 0, 0x20, 0, 0, 0x80}));

  NavTbl back;
  const Answer a(data);
  back.Decode(2, a.bytes, a.length, 32, 12.2);
  const int16_t row0[6] = {21, 25, 0, 0, 0, 0}, row1[6] = {25, 51, 0, 0, 0, 0};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(back.Cell(2, 0, j), row0[j]);
    EXPECT_EQ(back.Cell(2, 1, j), row1[j]);
  }
}

TEST(NavRecord, DecodeKeepsOnlyExtensionsOfTheExchangeAndSixARow) {
  NavTbl nav;
  nav.Cell(0, 3, 0) = 33;
  Bytes data(40, 0);
  data[0] = 0x01;  // 20
  data[2] = 0x10;  // bit 20: extension 40, beyond 16 extensions
  data[4] = 0xFF;  // eight extensions in row 1
  const Answer a(data);
  nav.Decode(0, a.bytes, a.length, 16, 12.2);
  EXPECT_EQ(nav.Cell(0, 0, 0), 20);
  EXPECT_EQ(nav.Cell(0, 0, 1), 0);
  EXPECT_EQ(nav.Cell(0, 1, 5), 25);
  EXPECT_EQ(nav.Cell(0, 3, 0), 0);  // rows not in the mask are emptied

  nav.Cell(1, 0, 0) = 30;
  nav.Decode(1, a.bytes, 0, 32, 12.2);  // an empty answer changes nothing
  EXPECT_EQ(nav.Cell(1, 0, 0), 30);
}

TEST(AlRecord, EncodeByVersion) {
  AlTbl al;
  Extension& e = al.Rec[3];
  e.BanSecondCall = 1;  // bit 0
  e.BanAllTrunks = 1;   // bit 16
  e.BanTrunk[5] = 1;    // bit 29
  e.Priority = 5;
  e.Phonebook.Entry[1] = "123 45          ";
  e.DirectCall = "12";
  Bytes expected = {0x01, 0x00, 0x01, 0x20, 5, 0x00, 0x12, 0x30};
  for (int i = 2; i < 10; ++i) expected.push_back(0x00);
  EXPECT_EQ(al.Encode(3, 12.1), expected);  // ends with the phonebook
  expected.push_back(0x12);
  EXPECT_EQ(al.Encode(3, 12.2), expected);  // then the direct call, two digits, no end code

  e.Priority = Extension::kNoPriority;  // a blank priority is sent as 0
  EXPECT_EQ(al.Encode(3, 12.2)[4], 0);
}

TEST(AlRecord, DecodeSetsSettingsPriorityPhonebookAndDirectCall) {
  Bytes data = {0x07, 0x1F, 0xFF, 0xFF, 12};
  const Bytes book[10] = {{0x23, 0x45, 0x67, 0x80}, {0x00}, {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56}};
  for (const Bytes& b : book) {
    const Bytes number = b.empty() ? Bytes{0} : b;
    data.insert(data.end(), number.begin(), number.end());
  }
  data.push_back(0x50);  // direct call 5
  AlTbl al;
  const Answer a(data);
  al.Decode(0, a.bytes, a.length);
  const Extension& e = al.Rec[0];
  for (const ExtensionColumn& c : al.Columns)
    if (c.Record.Form == ExtensionColumn::RecordForm::MaskBit) {
      EXPECT_EQ(c.Field.GetValue(e), 1) << c.Grid.Header;
    }
  EXPECT_EQ(e.Priority, 12);
  EXPECT_EQ(e.Phonebook.Entry[0], "2345678         ");
  EXPECT_EQ(e.Phonebook.Entry[1], std::string(16, ' '));
  EXPECT_EQ(e.Phonebook.Entry[2], "1234567890123456");
  EXPECT_EQ(e.DirectCall, "5 ");

  const Answer none({0x00, 0x00, 0x00, 0x00, 3});
  al.Decode(0, none.bytes, none.length);
  EXPECT_EQ(al.Rec[0].BanSecondCall, 0);
  EXPECT_EQ(al.Rec[0].Priority, 3);
  EXPECT_EQ(al.Rec[0].DirectCall, "  ");
}

TEST(AlRecord, EveryUsedBitHasItsOwnRow) {
  std::vector<int> seen(32, 0);
  std::vector<int> rowOf(32, -1);
  for (std::size_t r = 0; r < ExtensionColumns().size(); ++r)
    if (const ExtensionColumn& c = ExtensionColumns()[r]; c.Record.Form == ExtensionColumn::RecordForm::MaskBit) {
      ++seen[static_cast<std::size_t>(c.Record.Place)];
      rowOf[static_cast<std::size_t>(c.Record.Place)] = static_cast<int>(r);
    }
  for (int b = 0; b < 32; ++b) EXPECT_LE(seen[static_cast<std::size_t>(b)], 1) << b;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 20);
  EXPECT_EQ(rowOf[3], -1);
  EXPECT_EQ(rowOf[24], 14);
}

TEST(VnRecord, SixteenDigitNumbersHaveNoEndCode) {
  VnTbl vn;
  vn.Group[1].Entry[0].Number = "1234567890123456";
  vn.Group[1].Entry[1].Number = "7               ";
  const Bytes data = vn.Encode(1, 12.2);
  const Bytes head = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0x70};
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 9), head);
  EXPECT_EQ(data.size(), 9u + 8u);  // eight empty numbers of one byte each

  VnTbl back;
  const Answer a(data);
  back.Decode(1, a.bytes, a.length, 12.2);
  for (int e = 0; e < 10; ++e) EXPECT_EQ(back.Group[1].Entry[e].Number, vn.Group[1].Entry[e].Number) << e;
  EXPECT_EQ(VnTbl::ScreenCode(2, 9), "099");
  EXPECT_EQ(VnTbl::ScreenCode(3, 0), "000");
  EXPECT_EQ(VnTbl::FileBase(3), 1);
}

}  // namespace
}  // namespace kvt::stnprog
