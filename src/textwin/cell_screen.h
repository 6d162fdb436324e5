// The virtual text screen: rows x columns of cells, each a CP866 character and
// an attribute byte (foreground in the low nibble, background in bits 4-6,
// bit 7 blink), plus the cursor. Everything the toolkit draws goes here; a
// back end shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvt::textwin {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellScreen {
 public:
  CellScreen() = default;
  CellScreen(int rows, int cols);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool Inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

  // Cells outside the screen read as blank with attribute 0 and ignore writes.
  Cell At(int row, int col) const;
  void Put(int row, int col, Cell cell);
  void SetAttr(int row, int col, uint8_t attr);
  // Writes text from (row, col) to the right, clipped at the screen edge.
  void Write(int row, int col, std::string_view text, uint8_t attr);
  void Fill(int top, int left, int bottom, int right, Cell cell);
  void Clear(uint8_t attr);

  // The characters of a row from col, len cells (to the edge with len < 0).
  std::string Text(int row, int col = 0, int len = -1) const;
  // The rows and columns, counted from the top left corner, that hold
  // anything but blanks in attribute 7 (the screen as it starts): 0 x 0 for
  // an empty screen.
  void UsedExtent(int& rows, int& cols) const;

  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursor(int row, int col);
  void SetCursorVisible(bool visible);

  const std::vector<Cell>& Cells() const { return cells_; }
  // Counts the changes made (every cell or cursor that changed counts), so a
  // copy shown earlier can tell whether it is still up to date.
  unsigned long Changes() const { return changes_; }
  // Equal content and cursor (the change counts aside).
  friend bool operator==(const CellScreen& a, const CellScreen& b) {
    return a.rows_ == b.rows_ && a.cols_ == b.cols_ && a.cells_ == b.cells_ && a.cursorRow_ == b.cursorRow_ &&
           a.cursorCol_ == b.cursorCol_ && a.cursorVisible_ == b.cursorVisible_;
  }

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<Cell> cells_;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  bool cursorVisible_ = true;
  unsigned long changes_ = 0;
};

}  // namespace kvt::textwin
