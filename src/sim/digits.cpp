/*
 * Packs decimal digits into nibbles, units lowest; numbers beyond four digits keep their last
 * four, 12345 giving 0x2345.
 */
#include "sim/digits.h"

namespace kvt::sim {

uint16_t NibbleCode(unsigned number) {
  uint16_t code = 0;
  int shift = 0;
  do {
    const unsigned d = number % 10;
    code = static_cast<uint16_t>(code | ((d == 0 ? 10u : d) << shift));
    shift += 4;
    number /= 10;
  } while (number != 0 && shift < 16);
  return code;
}

}  // namespace kvt::sim
