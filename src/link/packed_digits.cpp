/*
 * Packs number characters two to a byte, high half first, and unpacks them again. Code 0 ends a
 * number, so the digit '0' travels as 10. The mask functions put the lowest byte first, whatever
 * the machine's byte order.
 */
#include "link/packed_digits.h"

namespace kvt::link {

namespace {

// The characters a number is made of: the digits, and ';' .. '?' that stand
// for codes 11-15, as UnpackDigits writes them.
bool Packable(char c) { return c >= '0' && c <= '0' + 15 && c != ':'; }

// ':' would also give 10, which is why Packable refuses it.
uint8_t Code(char digit) { return digit == '0' ? 10 : static_cast<uint8_t>(digit - '0'); }

}  // namespace

std::size_t PackedLength(std::string_view text, int maxDigits) {
  std::size_t n = 0;
  while (n < text.size() && static_cast<int>(n) < maxDigits && Packable(text[n])) ++n;
  return n;
}

std::vector<uint8_t> PackDigits(std::string_view text, int maxDigits) {
  const std::size_t n = PackedLength(text, maxDigits);
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < n; i += 2) {
    const uint8_t high = Code(text[i]);
    const uint8_t low = i + 1 < n ? Code(text[i + 1]) : 0;
    out.push_back(static_cast<uint8_t>((high << 4) | low));
  }
  // An odd count already ends in a zero half: "123" gives 12 30. An even count below maxDigits
  // needs a whole zero byte: "12" gives 12 00.
  if (n % 2 == 0 && static_cast<int>(n) < maxDigits) out.push_back(0);
  return out;
}

int UnpackDigits(const uint8_t* bytes, int size, int maxDigits, std::string& digits, bool& ended) {
  digits.clear();
  ended = false;
  int i = 0;
  for (; i < maxDigits; ++i) {
    const int at = i / 2;
    // Bytes past size read as the end code, so the count returned can be size + 1.
    const uint8_t byte = at < size ? bytes[at] : 0;
    const unsigned code = i % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
    if (code == 0) {
      ended = true;
      return at + 1;
    }
    digits += static_cast<char>(code == 10 ? '0' : '0' + code);
  }
  return (i + 1) / 2;
}

int UnpackDigitsInto(const uint8_t* bytes, int size, std::string& field, int width) {
  if (static_cast<int>(field.size()) < width) field.resize(width, ' ');
  std::string digits;
  bool ended = false;
  const int taken = UnpackDigits(bytes, size, width, digits, ended);
  field.replace(0, digits.size(), digits);
  // Only one character is blanked: "12" into "98765" leaves "12 65".
  if (ended && static_cast<int>(digits.size()) < width) field[digits.size()] = ' ';
  return taken;
}

uint32_t ReadMask(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteMask(uint8_t* bytes, uint32_t mask) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(mask >> (8 * i));
}

}  // namespace kvt::link
