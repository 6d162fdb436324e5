#include "common/format_fixed.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kvt::common {

FixedText FormatFixed(double value, int width, int decimals) {
  char field[41];
  width = std::abs(width);
  if (width > 40) width = 40;
  if (decimals > 15) decimals = 15;
  if (decimals > width - 1) decimals = width - 1;
  const bool point = decimals >= 1;
  if (!point) decimals = 0;
  const int w = point ? width - decimals - 1 : width;

  char digits[400];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
  const char* dot = std::strchr(digits, '.');
  const int intLen = dot ? static_cast<int>(dot - digits) : static_cast<int>(std::strlen(digits));
  const bool belowOne = intLen == 1 && digits[0] == '0';
  const bool negative = value < 0;

  // Positions the integer part needs: none for a value below 1 (its "0" is
  // shown only where there is room), one more for the sign.
  const int needed = (belowOne ? 0 : intLen) + (negative ? 1 : 0);
  if (needed > w || std::isnan(value)) {
    std::memset(field, '*', width);
    return FixedText(field, static_cast<std::size_t>(width));
  }

  std::memset(field, ' ', width);
  int pos = w;  // one past the last integer position
  if (belowOne) {
    if (w > 0 && !(negative && w == 1)) field[--pos] = '0';
  } else {
    for (int i = intLen - 1; i >= 0; --i) field[--pos] = digits[i];
  }
  if (negative) field[--pos] = '-';
  if (point) {
    field[w] = '.';
    std::memcpy(field + w + 1, dot + 1, decimals);
  }
  return FixedText(field, static_cast<std::size_t>(width));
}

long ReadDecimal(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Wraps modulo 2^32 on overflow; callers keep the low 16 bits.
  uint32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10u + static_cast<uint32_t>(*text - '0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

}  // namespace kvt::common
