// Where boxes go on the screen.
#include <algorithm>

#include "dialogs/dialogs.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

// The 2 taken off and the 1 added allow for the border. On 25 rows, an inner height of 5 gives Top
// 9 and Bottom 15, five rows lying between them.
Box PlaceBox(int innerWidth, int innerHeight, int top, int left) {
  const int rows = textwin::ScreenRows(), cols = textwin::ScreenCols();
  Box b;
  b.Top = top < 0 ? (rows - innerHeight - 2) / 2 : top;
  b.Left = left < 0 ? (cols - innerWidth - 2) / 2 : left;
  b.Bottom = std::min(b.Top + innerHeight + 1, rows - 1);
  b.Right = std::min(b.Left + innerWidth + 1, cols - 1);
  return b;
}

Box FitBox(int top, int left, int outerWidth, int outerHeight) {
  const int rows = textwin::ScreenRows(), cols = textwin::ScreenCols();
  // Bottom and Right are one past the box until the end. On 25 rows, top 20 and height 8 reach 28,
  // so the box moves up 3 and takes rows 17 to 24.
  Box b{top, left, top + outerHeight, left + outerWidth};
  if (b.Bottom > rows) {
    b.Top -= b.Bottom - rows;
    b.Bottom = rows;
  }
  if (b.Right > cols) {
    b.Left -= b.Right - cols;
    b.Right = cols;
  }
  --b.Bottom;
  --b.Right;
  return b;
}

int LayoutRows() { return textwin::ScreenRows() - 1; }

Box FitShadowedBox(int top, int left, int outerWidth, int outerHeight) {
  // This comes to 2 rows, asked of FitBox as extra height and then taken off. On 25 rows, top 20
  // and height 6 give rows 17 to 22, with the shadow on 23 and row 24 free.
  const int below = textwin::ScreenRows() - LayoutRows() + 1;  // the free rows and the shadow's
  Box b = FitBox(top, left, outerWidth, outerHeight + below);
  b.Bottom -= below;
  return b;
}

bool ShadowFits(int bottom) { return bottom + 1 < LayoutRows(); }

void AddShadow() { textwin::ShadowWindow(); }

}  // namespace kvt::dialogs
