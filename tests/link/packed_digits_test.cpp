// Packed telephone numbers and extension masks.
#include "link/packed_digits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvt::link {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PackDigits, Cases) {
  const struct {
    const char* text;
    int max;
    Bytes packed;
  } cases[] = {
      {"12", 16, {0x12, 0x00}},      // ends on a byte boundary: a 0 byte
      {"123", 16, {0x12, 0x30}},     // ends inside a byte: low half 0
      {"0", 16, {0xA0}},             // digit 0 is code 10
      {"", 16, {0x00}},              // empty number
      {" 12", 16, {0x00}},           // a leading blank: empty
      {"123 45", 16, {0x12, 0x30}},  // packing stops at the blank
      {"12", 2, {0x12}},             // exactly max digits: no end code
      {"123", 2, {0x12}},            // cut to max
      {"1234567890123456", 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56}},
      {"8", 8, {0x80}},
      {";<=>?1", 16, {0xBC, 0xDE, 0xF1, 0x00}},  // codes 11-15 as UnpackDigits writes them
      {"1:2", 16, {0x10}},                       // ':' (code 10 is the digit 0) ends it
  };
  for (const auto& c : cases) EXPECT_EQ(PackDigits(c.text, c.max), c.packed) << '"' << c.text << "\" max " << c.max;
}

TEST(UnpackDigits, IntoAField) {
  const struct {
    Bytes bytes;
    int size;
    int width;
    std::string before, after;
    int taken;
  } cases[] = {
      {{0x12, 0x00}, 2, 16, "9999999999999999", "12 9999999999999", 2},  // end code in a byte of its own
      {{0x12, 0x30}, 2, 16, std::string(16, ' '), "123" + std::string(13, ' '), 2},
      {{0xA0}, 1, 2, "55", "0 ", 1},
      {{0x00}, 1, 16, "7777777777777777", " 777777777777777", 1},  // empty: a blank at the start only
      {{0xBC, 0xDF}, 2, 4, "    ", ";<=?", 2},                     // codes 11-15: characters 48 + code
      {{0x12}, 1, 2, "  ", "12", 1},                               // two digits fill a field of two
      {{0x12}, 0, 2, "xy", " y", 1},                               // beyond the answer: bytes read as 0
      {{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0x70}, 9, 16, "", "1234567890123456", 8},
  };
  for (const auto& c : cases) {
    std::string field = c.before;
    EXPECT_EQ(UnpackDigitsInto(c.bytes.data(), c.size, field, c.width), c.taken) << c.after;
    EXPECT_EQ(field, c.after);
  }
}

TEST(UnpackDigits, BackToBackNumbersRoundTrip) {
  const std::vector<std::string> numbers = {"2345678", "", "1234567890123456", "0", "12"};
  Bytes packed;
  for (const auto& n : numbers) {
    const Bytes p = PackDigits(n, 16);
    packed.insert(packed.end(), p.begin(), p.end());
  }
  int at = 0;
  for (const auto& n : numbers) {
    std::string digits;
    bool ended = false;
    at += UnpackDigits(packed.data() + at, static_cast<int>(packed.size()) - at, 16, digits, ended);
    EXPECT_EQ(digits, n);
    EXPECT_EQ(ended, n.size() < 16);
  }
  EXPECT_EQ(at, static_cast<int>(packed.size()));
}

TEST(ExtensionMask, LeastSignificantByteFirst) {
  uint8_t b[4] = {};
  WriteMask(b, 0x80000022u);  // extensions 21, 25 and 51
  EXPECT_EQ(b[0], 0x22);
  EXPECT_EQ(b[3], 0x80);
  EXPECT_EQ(ReadMask(b), 0x80000022u);
}

}  // namespace
}  // namespace kvt::link
