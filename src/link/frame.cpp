/*
 * Builds request and answer frames as byte vectors and reads an answer back byte by byte. The
 * checksum covers the keyed bytes in both directions, so it is summed after keying when sending
 * and before un-keying when reading.
 */
#include "link/frame.h"

#include <cstring>

namespace kvt::link::frame {

uint8_t Checksum(const uint8_t* bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  // The cast keeps the low 8 bits: 0xFF + 0x02 = 0x101 gives 0x01.
  return static_cast<uint8_t>(sum);
}

int TrimmedLength(const uint8_t* data, int length) {
  while (length > 0 && data[length - 1] == 0) --length;
  return length;
}

std::vector<uint8_t> EncodeCommand(uint16_t command) {
  if (command >= 0x100) return {static_cast<uint8_t>(command >> 8), static_cast<uint8_t>(command & 0xFF)};
  return {static_cast<uint8_t>(command)};
}

std::vector<uint8_t> EncodeRequest(uint8_t command, const uint8_t* data, int length, uint8_t key) {
  std::vector<uint8_t> out{command};
  if ((command & 0x80) == 0) return out;
  if (length > kMaxData) length = kMaxData;
  // Trimming looks at the plain data, before the key hides the zeros: 05 00 07 00 goes out with
  // length 3. Null data gives length 0 and checksum 0.
  const int n = data ? TrimmedLength(data, length) : 0;
  out.push_back(static_cast<uint8_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(data[i] ^ key));
  // The offset skips command and length. Command 0x80 with data 01 02 and key 0x10 gives 80 02 11
  // 12 23.
  out.push_back(Checksum(out.data() + 2, n));
  return out;
}

std::vector<uint8_t> EncodeAnswer(const uint8_t* data, int length, uint8_t key) {
  if (length > kMaxData) length = kMaxData;
  std::vector<uint8_t> out{static_cast<uint8_t>(length)};
  for (int i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(data[i] ^ key));
  out.push_back(Checksum(out.data() + 1, length));
  return out;
}

int ReadAnswer(const std::function<int()>& nextByte, uint8_t key, uint8_t* buffer, AnswerFault* fault) {
  AnswerFault ignored;
  AnswerFault& why = fault ? *fault : ignored;
  // Set in advance, so that each early return for a missing byte already reports Late.
  why = AnswerFault::Late;
  const int n = nextByte();
  if (n < 0) return -1;
  unsigned sum = 0;
  for (int i = 0; i < n; ++i) {
    const int b = nextByte();
    if (b < 0) return -1;
    sum += static_cast<unsigned>(b);
    buffer[i] = static_cast<uint8_t>(b ^ key);
  }
  const int check = nextByte();
  if (check < 0) return -1;
  why = AnswerFault::Checksum;
  if (check != static_cast<int>(sum & 0xFF)) return -1;
  why = AnswerFault::None;
  // An answer of 3 bytes clears 3 to 254; one of 255 bytes leaves nothing to clear.
  if (n < 255) std::memset(buffer + n, 0, static_cast<size_t>(255 - n));
  return n;
}

}  // namespace kvt::link::frame
