// Answer frames from arbitrary line bytes: a frame is accepted only with its
// checksum, the buffer beyond it reads zero, and nothing is written past it.
#include <cstring>

#include "link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t key = data[0];
  size_t pos = 1;
  uint8_t buffer[256];
  std::memset(buffer, 0xEE, sizeof buffer);
  const int n = kvt::link::frame::ReadAnswer([&] { return pos < size ? data[pos++] : -1; }, key, buffer);
  if (n < -1 || n > 255) __builtin_trap();
  if (n >= 0) {
    for (int i = n; i < 255; ++i)
      if (buffer[i] != 0) __builtin_trap();
    if (kvt::link::frame::Checksum(data + 2, n) != data[2 + n]) __builtin_trap();
    // Encoding the decoded data again gives the bytes that were read.
    auto again = kvt::link::frame::EncodeAnswer(buffer, n, key);
    if (again.size() != static_cast<size_t>(n) + 2 || std::memcmp(again.data(), data + 1, again.size()) != 0)
      __builtin_trap();
  }
  return 0;
}
