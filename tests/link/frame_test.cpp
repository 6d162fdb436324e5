/*
 * Checks the bytes of requests and answers on the station line, without a port or a clock. A
 * request with the 0x80 bit in its command is followed by a length, the data XORed with the key,
 * and the low byte of the sum of the keyed data; an answer has the same shape without the command.
 * Answers are built with EncodeAnswer and read back through a byte source that returns -1 for a
 * late byte.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kvt::link::frame {
namespace {

using Bytes = std::vector<uint8_t>;

struct RequestCase {
  const char* what;
  uint8_t command;
  Bytes data;
  uint8_t key;
  Bytes sent;
};

TEST(Frame, RequestFrames) {
  // Zeros are trimmed before keying: with key 0x5A, 00 01 keeps its inner zero and travels as 5A
  // 5B, with checksum B5.
  const RequestCase cases[] = {
      {"trailing zeros dropped", 0x89, {0x12, 0x00, 0x00, 0x00}, 0, {0x89, 0x01, 0x12, 0x12}},
      {"only zero bytes", 0x84, {0x00}, 0, {0x84, 0x00, 0x00}},
      {"empty block", 0x8A, {}, 0x5A, {0x8A, 0x00, 0x00}},
      {"zero byte inside travels as the key", 0x85, {0x00, 0x01}, 0x5A, {0x85, 0x02, 0x5A, 0x5B, 0xB5}},
      {"checksum wraps", 0x90, {0xFF, 0xFF, 0x03}, 0, {0x90, 0x03, 0xFF, 0xFF, 0x03, 0x01}},
      {"no data bit: data ignored", 0x09, {0x01, 0x02}, 0x5A, {0x09}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EncodeRequest(c.command, c.data.data(), static_cast<int>(c.data.size()), c.key), c.sent);
  }
}

TEST(Frame, FullBlockAndCommandWords) {
  // The length is one byte, so 300 bytes are cut to 255; 255 ones add up to the checksum 255.
  Bytes data(300, 0x01);
  Bytes sent = EncodeRequest(0xA0, data.data(), 300, 0);
  ASSERT_EQ(sent.size(), 1u + 1 + 255 + 1);
  EXPECT_EQ(sent[1], 255);
  EXPECT_EQ(sent.back(), 255);

  // The high byte goes first and is left out when it is zero.
  EXPECT_EQ(EncodeCommand(0x4001), (Bytes{0x40, 0x01}));
  EXPECT_EQ(EncodeCommand(0x0100), (Bytes{0x01, 0x00}));
  EXPECT_EQ(EncodeCommand(0x0002), (Bytes{0x02}));
}

// Reads answers from an array; past its end every byte is late.
struct ArrayReader {
  Bytes bytes;
  size_t pos = 0;
  int operator()() { return pos < bytes.size() ? bytes[pos++] : -1; }
};

int Read(const Bytes& wire, uint8_t key, uint8_t* buffer) {
  ArrayReader r{wire};
  // Passing by reference keeps a single read position in r.
  return ReadAnswer(std::ref(r), key, buffer);
}

TEST(Frame, AnswerIsUnkeyedAndTheRestCleared) {
  uint8_t buffer[256];
  // The 0xEE filling shows that the zeros found later were written by the read.
  std::memset(buffer, 0xEE, sizeof buffer);
  const Bytes plain = {0x10, 0x00, 0x7F};
  const Bytes wire = EncodeAnswer(plain.data(), 3, 0x3C);
  EXPECT_EQ(wire, (Bytes{0x03, 0x2C, 0x3C, 0x43, 0xAB}));
  ASSERT_EQ(Read(wire, 0x3C, buffer), 3);
  EXPECT_EQ(Bytes(buffer, buffer + 3), plain);
  for (int i = 3; i < 255; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

TEST(Frame, EmptyAnswerClearsTheBuffer) {
  uint8_t buffer[256];
  std::memset(buffer, 0xEE, sizeof buffer);
  ASSERT_EQ(Read({0x00, 0x00}, 0x11, buffer), 0);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

TEST(Frame, BadAnswersFail) {
  uint8_t buffer[256];
  const Bytes plain = {0x01, 0x02, 0x03};
  Bytes wire = EncodeAnswer(plain.data(), 3, 0);
  Bytes offByOne = wire;
  offByOne.back() += 1;
  EXPECT_EQ(Read(offByOne, 0, buffer), -1);

  // The five-byte frame loses its checksum and its last data byte.
  Bytes cut(wire.begin(), wire.end() - 2);
  EXPECT_EQ(Read(cut, 0, buffer), -1);
  EXPECT_EQ(Read({}, 0, buffer), -1);
  // No checksum byte after the data.
  EXPECT_EQ(Read(Bytes(wire.begin(), wire.end() - 1), 0, buffer), -1);
}

TEST(Frame, LongestAnswer) {
  Bytes plain(255);
  for (int i = 0; i < 255; ++i) plain[i] = static_cast<uint8_t>(i);
  uint8_t buffer[256] = {};
  ASSERT_EQ(Read(EncodeAnswer(plain.data(), 255, 0x77), 0x77, buffer), 255);
  EXPECT_EQ(Bytes(buffer, buffer + 255), plain);
}

}  // namespace
}  // namespace kvt::link::frame
