// Where boxes go on the screen.
#include <algorithm>

#include "dialogs/dialogs.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

void PlaceBox(int innerWidth, int innerHeight, int& top, int& left, int& bottom, int& right) {
  const int rows = textwin::ScreenRows(), cols = textwin::ScreenCols();
  if (top < 0) top = (rows - innerHeight - 2) / 2;
  if (left < 0) left = (cols - innerWidth - 2) / 2;
  bottom = std::min(top + innerHeight + 1, rows - 1);
  right = std::min(left + innerWidth + 1, cols - 1);
}

void FitBox(int& top, int& left, int& bottom, int& right, int outerWidth, int outerHeight) {
  const int rows = textwin::ScreenRows(), cols = textwin::ScreenCols();
  bottom = top + outerHeight;
  right = left + outerWidth;
  if (bottom > rows) {
    top -= bottom - rows;
    bottom = rows;
  }
  if (right > cols) {
    left -= right - cols;
    right = cols;
  }
  --bottom;
  --right;
}

void AddShadow() { textwin::ShadowWindow(); }

}  // namespace kvt::dialogs
