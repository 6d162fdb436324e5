// The line speeds the suite can run a serial line at, with their termios
// codes, and the time a byte takes at each.
#pragma once

#include <termios.h>

#include <cstdint>

namespace kvt::link {

// True for 110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600
// and 115200 bit/s.
bool IsTableSpeed(uint32_t bitsPerSecond);

// The termios code of a table speed; false for any other speed.
bool TermiosSpeedCode(uint32_t bitsPerSecond, speed_t& code);

// The speed of a termios code, 0 when it is not one of the table.
uint32_t SpeedOfTermiosCode(speed_t code);

// Time one byte takes on the line at the given speed: 10 bits (start, 8
// data, stop), in microseconds rounded up; 0 for speed 0.
int64_t ByteTimeUs(uint32_t bitsPerSecond);

}  // namespace kvt::link
