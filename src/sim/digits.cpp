#include "sim/digits.h"

namespace kvt::sim {

namespace {
uint8_t Code(char digit) { return digit == '0' ? 10 : static_cast<uint8_t>(digit - '0'); }
}  // namespace

std::vector<uint8_t> PackNumber(const std::string& digits, int maxDigits) {
  size_t n = 0;
  while (n < digits.size() && static_cast<int>(n) < maxDigits && digits[n] >= '0' && digits[n] <= '9') ++n;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; i += 2) {
    const uint8_t high = Code(digits[i]);
    const uint8_t low = i + 1 < n ? Code(digits[i + 1]) : 0;
    out.push_back(static_cast<uint8_t>((high << 4) | low));
  }
  if (n % 2 == 0 && static_cast<int>(n) < maxDigits) out.push_back(0);
  return out;
}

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
