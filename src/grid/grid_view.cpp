/*
 * Works out where columns stand on screen and where the cursor goes, without drawing or changing
 * the grid. The movement functions take a position by value and return the new one, or the same
 * one with the beep flag set; the caller applies it. The last row on screen comes from LastRow,
 * the columns from LayOut, which places the fixed columns first and then the scrolling ones from
 * firstShown. The scales are computed beforehand and passed back in to turn a position into a
 * thumb cell. Columns count from 1, rows from 0.
 */
#include "grid/grid_view.h"

#include <algorithm>

namespace kvt::grid::view {

namespace {

bool Editable(const GridTbl& g, int col) { return col >= 1 && col <= g.ColCount() && g.Col(col - 1).editable; }

// Places one column at leftCol; false when it cannot be shown at all.
bool Place(const GridTbl& g, int col, int leftCol, Placed& out) {
  const GridCol& c = g.Col(col - 1);
  const int limit = g.RightLimit();
  out.col = col;
  out.leftCol = leftCol;
  out.textCol = leftCol + c.textOffset + 1;
  out.endCol = leftCol + c.displayWidth;
  out.cut = out.endCol > limit;
  if (out.cut && out.textCol >= limit) return false;
  // A cut column shows as much as fits before the right border.
  out.clipCol = out.cut ? g.Right() - 1 : out.endCol - 1;
  out.separator = !out.cut && out.endCol < limit - 1;
  return true;
}

}  // namespace

const Placed* Layout::Find(int col) const {
  for (const Placed& p : cols)
    if (p.col == col) return &p;
  return nullptr;
}

Layout LayOut(const GridTbl& g, int firstShown) {
  Layout out;
  // A cut column is kept as the last one shown, but nothing is placed after it; when the fixed
  // columns do not all fit, no scrolling column is placed.
  auto run = [&](int from, int to, int leftCol) {
    for (int col = from; col <= to; ++col) {
      Placed p;
      if (!Place(g, col, leftCol, p)) return false;
      out.cols.push_back(p);
      out.lastShown = col;
      if (p.cut) return false;
      leftCol = p.endCol;
    }
    return true;
  };
  if (run(1, g.FixedCols(), g.Left())) run(std::max(firstShown, g.FixedCols() + 1), g.ColCount(), g.ScrollStart() - 1);
  return out;
}

int LastRow(const GridTbl& g, int pageRows, int topRow) { return std::min(topRow + pageRows - 1, g.RowCount() - 1); }

Move NextRow(const GridTbl& g, int pageRows, Nav n) {
  if (n.curRow >= g.RowCount() - 1) return {n, true};
  if (n.curRow >= LastRow(g, pageRows, n.topRow)) ++n.topRow;
  ++n.curRow;
  return {n, false};
}

Move PrevRow(const GridTbl&, int, Nav n) {
  if (n.curRow <= 0) return {n, true};
  if (n.curRow <= n.topRow) --n.topRow;
  --n.curRow;
  return {n, false};
}

Move PageUp(const GridTbl& g, int pageRows, Nav n) {
  if (n.curRow == 0) return {n, true};
  if (n.topRow == 0) return FirstRow(g, pageRows, n);
  // One row stays in view: with topRow 20 and 10 rows a page the new top is 11, and old row 20 is
  // now the last one shown.
  n.topRow = n.curRow = std::max(0, n.topRow - pageRows + 1);
  return {n, false};
}

Move PageDown(const GridTbl& g, int pageRows, Nav n) {
  const int last = g.RowCount() - 1;
  if (n.curRow >= last) return {n, true};
  const int shown = LastRow(g, pageRows, n.topRow);
  if (shown < last) {
    // The last row shown becomes the first, but no further than a full last page: with 25 rows and
    // a page of 10, topRow goes 0, 9, 15.
    n.topRow = n.curRow = std::min(shown, g.RowCount() - pageRows);
  } else {
    n.curRow = last;
  }
  return {n, false};
}

Move FirstRow(const GridTbl&, int, Nav n) {
  n.topRow = n.curRow = 0;
  return {n, false};
}

Move LastPage(const GridTbl& g, int pageRows, Nav n) {
  const int last = g.RowCount() - 1;
  if (n.curRow >= last) return {n, true};
  if (n.topRow == g.RowCount() - pageRows || g.RowCount() < pageRows) {
    n.curRow = last;  // the last row is on screen: row by row without scrolling
  } else {
    n.topRow = n.curRow = std::max(0, g.RowCount() - pageRows);
  }
  return {n, false};
}

Move PrevEditableCol(const GridTbl& g, Nav n) {
  int target = n.curCol - 1;
  while (target >= 1 && !Editable(g, target)) --target;
  if (target < 1) return {n, true};
  for (int steps = n.curCol - target; steps > 0; --steps) {
    if (n.curCol > g.FixedCols() + 1 && n.curCol == n.firstShown) {
      n.curCol = --n.firstShown;
    } else {
      --n.curCol;
    }
  }
  return {n, false};
}

Move NextEditableCol(const GridTbl& g, Nav n) {
  int target = n.curCol + 1;
  while (target <= g.ColCount() && !Editable(g, target)) ++target;
  if (target > g.ColCount()) return {n, true};
  for (int steps = target - n.curCol; steps > 0; --steps) {
    const int lastShown = LayOut(g, n.firstShown).lastShown;
    if (n.curCol < lastShown) {
      ++n.curCol;
      continue;
    }
    // Column widths differ, so scrolling by one may bring in no new column or several; the layout
    // is worked out anew for each step and the cursor goes to the last column shown.
    const Layout next = LayOut(g, n.firstShown + 1);
    if (next.lastShown <= g.FixedCols() || n.firstShown >= g.ColCount()) break;  // nothing more can scroll in
    ++n.firstShown;
    n.curCol = next.lastShown;
  }
  while (!Editable(g, n.curCol) && n.curCol > 1) --n.curCol;
  return {n, false};
}

Move HomeCol(const GridTbl&, Nav n) {
  n.curCol = n.firstShown;
  return {n, false};
}

Move EndCol(const GridTbl& g, Nav n) {
  n.curCol = std::max(LayOut(g, n.firstShown).lastShown, n.firstShown);
  while (n.curCol > n.firstShown && !Editable(g, n.curCol)) --n.curCol;
  return {n, false};
}

Move FirstEditableCol(const GridTbl& g, Nav n) {
  n.firstShown = n.curCol = g.FixedCols() + 1;
  for (const Placed& p : LayOut(g, n.firstShown).cols) {
    if (Editable(g, p.col)) {
      n.curCol = p.col;
      break;
    }
  }
  return {n, false};
}

Move LastEditableCol(const GridTbl& g, Nav n) {
  int last = g.ColCount();
  while (last >= 1 && !Editable(g, last)) --last;
  n.firstShown = n.curCol = std::max(last, g.FixedCols() + 1);
  return {n, false};
}

float HScale(int barFirst, int barLast, int colCount) {
  // The division is done in integers: a bar from 2 to 30 with 5 columns gives 27 / 5 = 5, and
  // HThumb then puts column 3 at 3 * 5 + 2 = 17.
  return colCount > 0 ? static_cast<float>((barLast - barFirst - 1) / colCount) : 0.0f;
}

float VScale(int rowCount, int barTop, int barBottom) {
  const int span = barBottom - barTop - 1;
  return span > 0 ? static_cast<float>(rowCount) / static_cast<float>(span) : 0.0f;
}

int HThumb(int curCol, int colCount, int barFirst, int barLast, float scale) {
  const int t = static_cast<int>(static_cast<float>(curCol) * scale + static_cast<float>(barFirst));
  if (t <= barFirst || curCol == 1) return barFirst + 1;
  if (t >= barLast || curCol == colCount) return barLast - 1;
  return t;
}

int VThumb(int curRow, int rowCount, int barTop, int barBottom, float scale) {
  if (curRow == 0 || scale <= 0.0f) return barTop + 1;
  // Rounding down can leave the last row short of the bar's end, so that row is set there
  // outright. With 100 rows and a bar from 2 to 23 the scale is 5: row 50 lands on 12, and row 99
  // would land on 21 but gets 22.
  const int t = static_cast<int>(static_cast<float>(curRow) / scale + static_cast<float>(barTop));
  if (t <= barTop) return barTop + 1;
  if (t >= barBottom || curRow == rowCount - 1) return barBottom - 1;
  return t;
}

}  // namespace kvt::grid::view
