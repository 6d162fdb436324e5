// How an attribute byte is shown on a terminal: a colour pair and video
// attributes, by what the terminal can do.
#pragma once

#include <cstdint>

namespace kvt::textwin::term {

enum class ColorMode {
  Mono,     // no colours: reverse for a light background, bold for a bright foreground
  Eight,    // 8 colours: bright foregrounds in bold; pair 0 (the terminal's own) is grey on black
  Sixteen,  // 16 foreground colours of their own
};

struct CellLook {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
};

// The blink bit is not shown.
CellLook LookOf(uint8_t attr, ColorMode mode);

// Colour pairs the mode needs (numbered 1..count, with 0 in Eight mode too).
int PairCount(ColorMode mode);
// The terminal colours (ANSI numbers) of a pair; false for pair 0 of Eight mode.
bool PairColors(int pair, ColorMode mode, int& fg, int& bg);

// The ANSI colour number of a PC colour 0..7.
int AnsiColor(int pcColor);

}  // namespace kvt::textwin::term
