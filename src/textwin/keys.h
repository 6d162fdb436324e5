// Keyboard codes as the programs see them: 16-bit PC BIOS codes, scan code in
// the high byte and character in the low byte (0 for function keys).
#pragma once

#include <cstdint>

namespace kvt::textwin {

namespace key {
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kCtrlEnter = 0x1C0A;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kShiftTab = 0x0F00;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kSpace = 0x3920;
inline constexpr uint16_t kCtrlW = 0x1117;

inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kInsert = 0x5200;
inline constexpr uint16_t kDelete = 0x5300;

inline constexpr uint16_t kCtrlUp = 0x8D00;
inline constexpr uint16_t kCtrlDown = 0x9100;
inline constexpr uint16_t kCtrlLeft = 0x7300;
inline constexpr uint16_t kCtrlRight = 0x7400;
inline constexpr uint16_t kCtrlHome = 0x7700;
inline constexpr uint16_t kCtrlEnd = 0x7500;
inline constexpr uint16_t kCtrlPgUp = 0x8400;
inline constexpr uint16_t kCtrlPgDn = 0x7600;

// F1..F10 are 0x3B00..0x4400; F11 and F12 follow the enhanced keyboard.
constexpr uint16_t F(int n) {
  return n <= 10 ? static_cast<uint16_t>((0x3A + n) << 8) : static_cast<uint16_t>((0x7A + n) << 8);
}
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kF4 = 0x3E00;
inline constexpr uint16_t kF10 = 0x4400;
}  // namespace key

// The character byte and scan code of a key.
constexpr uint8_t KeyChar(uint16_t code) { return static_cast<uint8_t>(code & 0xFF); }
constexpr uint8_t KeyScan(uint16_t code) { return static_cast<uint8_t>(code >> 8); }

// The BIOS code of a typed character (CP866 byte): the scan code of the key
// that carries it on a PC keyboard (Latin layout for ASCII, the Russian layout
// for Cyrillic letters), 0 when no key carries it. Control characters give the
// Ctrl+letter codes (Enter, Tab, Backspace and Esc their own keys).
uint16_t KeyForChar(uint8_t c);

// The BIOS code of Ctrl+letter for 'A'..'Z'.
uint16_t CtrlKey(char letter);

}  // namespace kvt::textwin
