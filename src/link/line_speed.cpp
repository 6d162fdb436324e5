/*
 * Translates between bit rates and termios codes through one table and works out how long a byte
 * takes on the line. A speed missing from the table is refused by both speed checks.
 */
#include "link/line_speed.h"

namespace kvt::link {

namespace {

struct SpeedCode {
  uint32_t bitsPerSecond;
  speed_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {110, B110},   {150, B150},   {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},
    {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

}  // namespace

bool IsTableSpeed(uint32_t bitsPerSecond) {
  speed_t code;
  return TermiosSpeedCode(bitsPerSecond, code);
}

// On false the code is left unset, so a caller must look at the result first.
bool TermiosSpeedCode(uint32_t bitsPerSecond, speed_t& code) {
  for (const auto& s : kSpeeds) {
    if (s.bitsPerSecond == bitsPerSecond) {
      code = s.code;
      return true;
    }
  }
  return false;
}

uint32_t SpeedOfTermiosCode(speed_t code) {
  for (const auto& s : kSpeeds)
    if (s.code == code) return s.bitsPerSecond;
  return 0;
}

int64_t ByteTimeUs(uint32_t bitsPerSecond) {
  // Adding the divisor less one rounds up: 9600 bit/s gives 1042 rather than 1041 microseconds.
  return bitsPerSecond == 0 ? 0 : (10 * 1000000LL + bitsPerSecond - 1) / bitsPerSecond;
}

}  // namespace kvt::link
