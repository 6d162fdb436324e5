// Box-drawing characters of code page 866: window border sets by style and
// the joining of lines that meet or cross.
#pragma once

#include <cstdint>

namespace kvt::textwin {

// Border and line styles: 0 single, 1 double, 2 single horizontals with double
// verticals, 3 double horizontals with single verticals, 4 solid block,
// 5 no border.
inline constexpr int kBorderSingle = 0;
inline constexpr int kBorderDouble = 1;
inline constexpr int kBorderNone = 5;

struct BorderChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

bool ValidBorderStyle(int style);
// The characters of a style (style 5 gives blanks).
BorderChars BorderSet(int style);

// Line weights of a style: 0 none, 1 single, 2 double.
int HorizontalWeight(int style);
int VerticalWeight(int style);

// The four arms of a line character, each 0 none, 1 single, 2 double.
struct Arms {
  int up = 0, down = 0, left = 0, right = 0;
};

// Arms of a box-drawing character; all zero for any other character.
Arms ArmsOf(uint8_t ch);

// The character to show where a line with the given arms is drawn over `existing`:
// the two join (a tee or a cross) when code page 866 has such a character,
// otherwise the new line replaces what was there.
uint8_t JoinLine(uint8_t existing, Arms added);

}  // namespace kvt::textwin
