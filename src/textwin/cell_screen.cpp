/*
 * The cells lie row after row in one vector, at index row * cols_ + col. Coordinates are checked
 * or clamped before a cell is touched, so callers may draw partly off the screen. Writes that
 * alter nothing leave the change count alone, which spares a back end needless redrawing; Clear is
 * the exception.
 */
#include "textwin/cell_screen.h"

#include <algorithm>

namespace kvt::textwin {

// Negative sizes become 0. cells_ is sized from the members, which works because rows_ and cols_
// are declared before it.
CellScreen::CellScreen(int rows, int cols)
    : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), cells_(static_cast<std::size_t>(rows_ * cols_)) {}

Cell CellScreen::At(int row, int col) const {
  if (!Inside(row, col)) return Cell{' ', 0};
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

void CellScreen::Put(int row, int col, Cell cell) {
  if (!Inside(row, col)) return;
  Cell& at = cells_[static_cast<std::size_t>(row * cols_ + col)];
  if (at == cell) return;
  at = cell;
  ++changes_;
}

void CellScreen::SetAttr(int row, int col, uint8_t attr) {
  if (!Inside(row, col)) return;
  Cell& at = cells_[static_cast<std::size_t>(row * cols_ + col)];
  if (at.attr == attr) return;
  at.attr = attr;
  ++changes_;
}

// Clipping is left to Put, so text starting at column -2 loses its first two characters and the
// rest lands from column 0.
void CellScreen::Write(int row, int col, std::string_view text, uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    Put(row, col + static_cast<int>(i), Cell{static_cast<uint8_t>(text[i]), attr});
}

// Both corners are inclusive. Clamping the bounds first keeps the loops short for oversized
// rectangles, and reversed corners fill nothing.
void CellScreen::Fill(int top, int left, int bottom, int right, Cell cell) {
  for (int r = std::max(top, 0); r <= std::min(bottom, rows_ - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, cols_ - 1); ++c) Put(r, c, cell);
}

void CellScreen::Clear(uint8_t attr) {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr});
  // Counts once for the whole screen, even if it was already blank; the cursor stays where it was.
  ++changes_;
}

std::string CellScreen::Text(int row, int col, int len) const {
  if (len < 0) len = cols_ - col;
  std::string out;
  // At gives a blank beyond the edge, so an explicit len yields exactly that many characters.
  for (int c = col; c < col + len; ++c) out += static_cast<char>(At(row, c).ch);
  return out;
}

void CellScreen::UsedExtent(int& rows, int& cols) const {
  rows = cols = 0;
  const Cell blank{' ', 7};
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (!(cells_[static_cast<std::size_t>(r * cols_ + c)] == blank)) {
        // Rows are scanned downwards, so the latest hit is the lowest; columns need the maximum. A
        // lone character at (2, 5) gives 3 x 6.
        rows = r + 1;
        cols = std::max(cols, c + 1);
      }
}

void CellScreen::SetCursor(int row, int col) {
  // The inner max keeps the upper bound from falling below the lower one on an empty screen, which
  // std::clamp does not allow.
  row = std::clamp(row, 0, std::max(rows_ - 1, 0));
  col = std::clamp(col, 0, std::max(cols_ - 1, 0));
  if (row == cursorRow_ && col == cursorCol_) return;
  cursorRow_ = row;
  cursorCol_ = col;
  ++changes_;
}

void CellScreen::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  ++changes_;
}

}  // namespace kvt::textwin
