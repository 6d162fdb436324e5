// Telephone numbers as the exchange stores them: 4-bit codes, two per byte,
// the first digit in the high half, digit 0 coded as 10, code 0 ending the
// number (no end code after exactly maxDigits digits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/packed_digits.h"

namespace kvt::sim {

inline std::vector<uint8_t> PackNumber(const std::string& digits, int maxDigits) {
  return link::PackDigits(digits, maxDigits);
}

// Nibble code of a number's decimal digits, high digit first, e.g. 205 ->
// 0x02A5 (the program-number form of the number tables).
uint16_t NibbleCode(unsigned number);

}  // namespace kvt::sim
