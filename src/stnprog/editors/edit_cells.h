// Pieces the table editors share: row texts for the grid's text columns over
// the tables' own strings, the range checks of typed numbers with their
// message, and one run of a grid with the accepted changes written back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/colors.h"
#include "grid/grid.h"

namespace kvt::stnprog {

// The row texts of a text column: one buffer of width + 1 characters a row,
// which the grid reads when the column is added and writes in StoreChanged.
class TextCells {
 public:
  TextCells(int rows, int width);
  TextCells(const TextCells&) = delete;
  TextCells& operator=(const TextCells&) = delete;

  // The row's text, cut or blank-padded to the width.
  void Set(int row, std::string_view text);
  // Set for every row from texts[0 ..].
  void SetAll(const std::string* texts);
  // The rows the grid changed, back into texts[0 ..].
  void StoreChangedInto(std::string* texts) const;
  char** Rows() { return rows_.data(); }
  std::string Row(int row) const;
  // The grid wrote another text into the row than Set put there.
  bool Changed(int row) const { return Row(row) != set_[static_cast<std::size_t>(row)]; }

 private:
  std::size_t width_;
  std::vector<char> block_;
  std::vector<char*> rows_;
  std::vector<std::string> set_;
};

// A decimal number right-aligned in width characters (asterisks when it does
// not fit), as the grid shows a number, but 0 as "0".
std::string NumberText(int value, int width);

// The check of a cell holding a decimal number (leading blanks, conversion up
// to the first other character, blank gives 0): inside low..high it accepts,
// otherwise it shows the message and keeps the field open.
grid::CellCheckFn RangeCheck(long low, long high, std::string message, const common::BoxColors& colors);

// Shows the grid until the user leaves it; when the changes were accepted
// (result 1) they are written back into the program's arrays.
int RunGrid(grid::GridTbl& grid, const common::ColorSets& colors);

}  // namespace kvt::stnprog
