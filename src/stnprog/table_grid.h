// What the table editors share: rows of text behind a grid column, and the
// run of a grid that stores the user's changes only when they were kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "stnprog/stnprog.h"

namespace kvt::stnprog {

// The row pointers a text column of the grid reads and writes: each row
// has room for the column's width and a terminating zero. Not movable, as
// the grid keeps the pointers.
class GridRows {
 public:
  // Rows of their own, filled with text(i) blank-padded or cut to width
  // (labels and other texts the user does not change).
  GridRows(int count, int width, const std::function<std::string(int)>& text);
  // Rows over the table's own strings, each first made exactly width long;
  // the strings must not change size while the grid exists.
  GridRows(std::string* strings, int count, int width);
  GridRows(const GridRows&) = delete;
  GridRows& operator=(const GridRows&) = delete;

  char** Data() { return rows_.data(); }

 private:
  std::vector<char> block_;
  std::vector<char*> rows_;
};

// Shows the grid (the mouse on when there is one) with the program's leave
// question; when the user kept the changes, stores them into the arrays and
// returns true.
bool RunTableGrid(grid::GridTbl& grid, const Stnprog& p);

}  // namespace kvt::stnprog
