// The grid's view as pure functions: where the columns go for a first shown
// column, the row and column moves, the thumbs of the scroll bars. Nothing
// here draws; the editor applies the results and draws what changed.
#pragma once

#include <vector>

#include "grid/grid.h"

namespace kvt::grid::view {

// A column on screen.
struct Placed {
  int col = 0;       // from 1
  int leftCol = 0;   // screen column of its left edge
  int textCol = 0;   // where its cell texts start
  int endCol = 0;    // its right edge (leftCol + display width)
  int clipCol = 0;   // last screen column its texts may use (a cut one: the last before the border)
  bool cut = false;  // it runs past the right limit and is shown cut
  bool separator = false;
};

struct Layout {
  std::vector<Placed> cols;  // fixed ones first, then the scrolling ones
  int lastShown = 0;         // last column on screen (0: none)
  const Placed* Find(int col) const;
};

// The fixed columns from the window's left edge, then the scrolling ones from
// scroll start - 1 beginning at firstShown, while they fit before the right
// limit. A column that starts left of the limit and has its text column
// before it is shown cut at the right border (the last one laid out).
Layout LayOut(const GridTbl& g, int firstShown);

// What the moves change: the grid's view state.
using Nav = GridView;

struct Move {
  Nav nav;
  bool beep = false;
};

// Last table row on screen for a top row.
int LastRow(const GridTbl& g, int pageRows, int topRow);

Move NextRow(const GridTbl& g, int pageRows, Nav n);
Move PrevRow(const GridTbl& g, int pageRows, Nav n);
Move PageUp(const GridTbl& g, int pageRows, Nav n);
Move PageDown(const GridTbl& g, int pageRows, Nav n);
Move FirstRow(const GridTbl& g, int pageRows, Nav n);
Move LastPage(const GridTbl& g, int pageRows, Nav n);

Move PrevEditableCol(const GridTbl& g, Nav n);
Move NextEditableCol(const GridTbl& g, Nav n);
Move HomeCol(const GridTbl& g, Nav n);
Move EndCol(const GridTbl& g, Nav n);
Move FirstEditableCol(const GridTbl& g, Nav n);  // Ctrl-Home
Move LastEditableCol(const GridTbl& g, Nav n);   // Ctrl-End

// Thumb positions and scales of the bars.
float HScale(int barFirst, int barLast, int colCount);
float VScale(int rowCount, int barTop, int barBottom);
int HThumb(int curCol, int colCount, int barFirst, int barLast, float scale);
int VThumb(int curRow, int rowCount, int barTop, int barBottom, float scale);

}  // namespace kvt::grid::view
