// The view's pure functions: layout, row and column moves, thumbs.
#include "grid/grid_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kvt::grid;
using namespace kvt::grid::view;

// Checks the functions that turn a grid and a position into a screen layout, a new position or a
// thumb's place. A move takes a Nav and returns a Move, which holds the new Nav and whether to
// beep; the grid is passed as const, so tests chain moves by handing the returned nav to the next
// call. The four numbers of a Nav are the current column, current row, first shown column and top
// row, with columns counted from 1 and rows from 0.
const kvt::common::ColorSets kColors;

// A grid of text columns of the given widths (header "H") and editability.
struct Table {
  // All columns share one array of row pointers, since these tests look at geometry and
  // editability, not at cell contents. The window always spans rows 0 to 24; left and right set
  // its width.
  Table(std::vector<int> widths, std::vector<int> editable, int rows, int left = 0, int right = 79, int fixed = 0)
      : texts(static_cast<std::size_t>(rows), std::vector<char>(40, ' ')),
        pointers(static_cast<std::size_t>(rows)),
        grid({.Cols = static_cast<int>(widths.size()),
              .Rows = rows,
              .Title = nullptr,
              .Caption = nullptr,
              .HBar = true,
              .VBar = true,
              .RowFlags = false},
             kColors.BoxBlue, {0, left, 24, right}) {
    for (std::size_t i = 0; i < texts.size(); ++i) pointers[i] = texts[i].data();
    for (std::size_t i = 0; i < widths.size(); ++i)
      grid.AddCol({.editable = editable[i] != 0, .width = widths[i], .header = "H", .data = pointers.data()});
    // Comes after the columns are added because the scroll start depends on the display widths of
    // the fixed ones.
    grid.SetFixedCols(fixed);
  }
  std::vector<std::vector<char>> texts;
  std::vector<char*> pointers;
  GridTbl grid;
};

TEST(GridView, PageDownOnFortyRowsWithFourteenAPage) {
  Table t({4}, {1}, 40);
  Nav n{1, 0, 1, 0};
  // A page down moves by 13, one less than the page, so one row stays in view. The top row cannot
  // pass 40 - 14 = 26; once it is there, the next press takes only the cursor to row 39, and the
  // one after that beeps.
  const int expected[][2] = {{13, 13}, {26, 26}, {26, 39}};  // top row, current row
  for (auto [top, cur] : expected) {
    Move m = PageDown(t.grid, 14, n);
    EXPECT_FALSE(m.beep);
    EXPECT_EQ(m.nav.topRow, top);
    EXPECT_EQ(m.nav.curRow, cur);
    n = m.nav;
  }
  EXPECT_TRUE(PageDown(t.grid, 14, n).beep);
  // And back up: 26 -> 13 -> 0, then to row 0, then a beep.
  n = PageUp(t.grid, 14, n).nav;
  EXPECT_EQ(n.topRow, 13);
  EXPECT_EQ(n.curRow, 13);
  n = PageUp(t.grid, 14, n).nav;
  EXPECT_EQ(n.topRow, 0);
  // Puts the cursor inside the first page, where page up can no longer scroll but must still bring
  // it to row 0 before it beeps.
  n.curRow = 5;
  n = PageUp(t.grid, 14, n).nav;
  EXPECT_EQ(n.curRow, 0);
  EXPECT_TRUE(PageUp(t.grid, 14, n).beep);
}

TEST(GridView, RowMoves) {
  Table t({4}, {1}, 20);
  struct Case {
    const char* name;
    Move (*move)(const GridTbl&, int, Nav);
    Nav from;
    Nav to;
    bool beep;
  };
  // With 20 rows and 10 on a page, the highest top row is 10. Moving down from row 9, the last one
  // shown, therefore scrolls by a single row to top row 1. A refused move must return the position
  // unchanged along with the beep.
  const Case cases[] = {
      {"down inside the page", NextRow, {1, 3, 1, 0}, {1, 4, 1, 0}, false},
      {"down from the last row shown scrolls", NextRow, {1, 9, 1, 0}, {1, 10, 1, 1}, false},
      {"down on the last row", NextRow, {1, 19, 1, 10}, {1, 19, 1, 10}, true},
      {"up from the top row scrolls", PrevRow, {1, 4, 1, 4}, {1, 3, 1, 3}, false},
      {"up on row 0", PrevRow, {1, 0, 1, 0}, {1, 0, 1, 0}, true},
      {"first row", FirstRow, {1, 15, 1, 12}, {1, 0, 1, 0}, false},
      {"last page", LastPage, {1, 2, 1, 0}, {1, 10, 1, 10}, false},
      {"last page when it is shown: to the last row", LastPage, {1, 12, 1, 10}, {1, 19, 1, 10}, false},
      {"last page on the last row", LastPage, {1, 19, 1, 10}, {1, 19, 1, 10}, true},
  };
  for (const Case& c : cases) {
    Move m = c.move(t.grid, 10, c.from);
    EXPECT_EQ(m.nav, c.to) << c.name;
    EXPECT_EQ(m.beep, c.beep) << c.name;
  }
  // Here 5 - 10 would give a negative top row, so the top must stay at 0 while the cursor goes to
  // row 4.
  Table shorter({4}, {1}, 5);
  Move m = LastPage(shorter.grid, 10, {1, 1, 1, 0});
  EXPECT_EQ(m.nav.curRow, 4) << "a table shorter than a page: row by row to the last row";
  EXPECT_EQ(m.nav.topRow, 0);
}

TEST(GridView, ColumnMovesSkipColumnsThatAreNotEditable) {
  // Ten columns of display width 11 from column 0: seven fit before the
  // right limit 77 (the eighth would end at 88).
  Table t({10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0}, 5);
  EXPECT_EQ(LayOut(t.grid, 1).lastShown, 7);
  struct Case {
    const char* name;
    Move (*move)(const GridTbl&, Nav);
    Nav from;
    Nav to;
    bool beep;
  };
  // Columns 1, 3, 4, 7 and 9 are editable. Moving right from 7 to 9 scrolls only as far as needed:
  // seven columns fit, so 3 becomes the first shown. Ctrl-end instead makes 9 itself the first
  // shown. Home goes to the first shown column even when it is not editable, as column 2 is here,
  // while end steps back from the last shown column until it finds an editable one, such as from 8
  // to 7.
  const Case cases[] = {
      {"right over a column that is not editable", NextEditableCol, {1, 0, 1, 0}, {3, 0, 1, 0}, false},
      {"right off the screen scrolls", NextEditableCol, {7, 0, 1, 0}, {9, 0, 3, 0}, false},
      {"right with none to the right", NextEditableCol, {9, 0, 3, 0}, {9, 0, 3, 0}, true},
      {"left over two", PrevEditableCol, {7, 0, 1, 0}, {4, 0, 1, 0}, false},
      {"left from the first shown scrolls back", PrevEditableCol, {3, 0, 3, 0}, {1, 0, 1, 0}, false},
      {"left with none to the left", PrevEditableCol, {1, 0, 1, 0}, {1, 0, 1, 0}, true},
      {"home", HomeCol, {7, 0, 2, 0}, {2, 0, 2, 0}, false},
      {"end moves left past columns not editable", EndCol, {3, 0, 2, 0}, {7, 0, 2, 0}, false},
      {"end stops at the first shown", EndCol, {5, 0, 5, 0}, {9, 0, 5, 0}, false},
      {"ctrl-home", FirstEditableCol, {9, 0, 4, 0}, {1, 0, 1, 0}, false},
      {"ctrl-end", LastEditableCol, {1, 0, 1, 0}, {9, 0, 9, 0}, false},
  };
  for (const Case& c : cases) {
    Move m = c.move(t.grid, c.from);
    EXPECT_EQ(m.nav, c.to) << c.name;
    EXPECT_EQ(m.beep, c.beep) << c.name;
  }
}

TEST(GridView, NoEditableColumn) {
  Table t({5, 5, 5}, {0, 0, 0}, 3);
  // With nothing to find, each search has to stop at the table's edge and leave a valid column
  // behind.
  Nav n{1, 0, 1, 0};
  EXPECT_EQ(FirstEditableCol(t.grid, n).nav.curCol, 1) << "stays on the first shown column";
  EXPECT_TRUE(NextEditableCol(t.grid, n).beep);
  EXPECT_TRUE(PrevEditableCol(t.grid, {3, 0, 1, 0}).beep);
}

TEST(GridView, FixedColumnsStayAndTheRestScroll) {
  Table t({10, 10, 10, 10, 10, 10, 10, 10}, {1, 1, 1, 1, 1, 1, 1, 1}, 3, 0, 79, 2);
  // The two fixed columns are laid out first, at 0 and 11, and column 5 follows at 22. Columns 3
  // and 4 are scrolled out of view, which leaves 2 + 4 = 6 placed columns.
  Layout l = LayOut(t.grid, 5);
  ASSERT_EQ(l.cols.size(), 6u);
  EXPECT_EQ(l.cols[0].col, 1);
  EXPECT_EQ(l.cols[1].col, 2);
  EXPECT_EQ(l.cols[2].col, 5);
  EXPECT_EQ(l.cols[2].leftCol, 22) << "scrolling columns start at scroll start - 1";
  EXPECT_EQ(l.lastShown, 8);
  Nav n{3, 0, 3, 0};
  // Fixed columns are on the screen whatever the first shown column is, so stepping from 3 to 2
  // keeps 3 as the first shown. Stepping from 4 to 3 in the next check does have to scroll.
  EXPECT_EQ(PrevEditableCol(t.grid, n).nav, (Nav{2, 0, 3, 0})) << "into the fixed block without scrolling";
  EXPECT_EQ(PrevEditableCol(t.grid, {4, 0, 4, 0}).nav, (Nav{3, 0, 3, 0}));
}

TEST(GridView, LayoutSeparatorsAndTheCutLastColumn) {
  // Window columns 0..40, right limit 38. Widths 9+1, 9+1, 9+1, 14+1: the
  // fourth starts at 30 and would end at 45.
  Table t({9, 9, 9, 14}, {1, 1, 1, 1}, 3, 0, 40);
  Layout l = LayOut(t.grid, 1);
  ASSERT_EQ(l.cols.size(), 4u);
  EXPECT_TRUE(l.cols[0].separator);
  EXPECT_EQ(l.cols[0].endCol, 10);
  EXPECT_FALSE(l.cols[2].cut);
  const Placed& cut = l.cols[3];
  EXPECT_TRUE(cut.cut);
  EXPECT_FALSE(cut.separator);
  // The column starts at 30 and its text one further on, at 31. Its clip column is 39, one inside
  // the right border at 40, although the limit for whole columns is 38.
  EXPECT_EQ(cut.textCol, 31);
  EXPECT_EQ(cut.clipCol, 39) << "texts reach the right border";
  // A cut column still counts as shown.
  EXPECT_EQ(l.lastShown, 4);
  EXPECT_EQ(NextEditableCol(t.grid, {3, 0, 1, 0}).nav.curCol, 4) << "the cut column can be reached";

  // An edge within one column of the right limit has no separator.
  Table edge({9, 9, 9, 6}, {1, 1, 1, 1}, 3, 0, 40);  // the fourth ends at 37
  EXPECT_FALSE(LayOut(edge.grid, 1).cols[3].separator);
  EXPECT_FALSE(LayOut(edge.grid, 1).cols[3].cut);
}

TEST(GridView, StationTableOfThirtyColumns) {
  // Number (width 2, "Номер;станции"), type (1, "Тип;станции"), sorting
  // (1, "Тип;  сортировки ") in a window 30 columns wide, two fixed.
  std::vector<char> a(8, ' '), b(8, ' ');
  char* rows[] = {a.data(), b.data()};
  int16_t numbers[] = {1, 2};
  GridTbl g({.Cols = 3, .Rows = 2, .Title = "", .VBar = true}, kColors.BoxBlue, {5, 10, 14, 39});
  g.AddCol(
      {.width = 2, .type = CELL_INT, .header = "\x8d\xae\xac\xa5\xe0;\xe1\xe2\xa0\xad\xe6\xa8\xa8", .data = numbers});
  g.AddCol({.editable = true, .header = "\x92\xa8\xaf;\xe1\xe2\xa0\xad\xe6\xa8\xa8", .data = rows});
  g.AddCol({.editable = true, .header = "\x92\xa8\xaf;  \xe1\xae\xe0\xe2\xa8\xe0\xae\xa2\xaa\xa8 ", .data = rows});
  g.SetFixedCols(2);
  Layout l = LayOut(g, 3);
  ASSERT_EQ(l.cols.size(), 3u);
  // Each of the first two columns is 7 + 1 = 8 wide because of its header's second line, so the
  // third starts at 10 + 8 + 8 = 26. Its own header line of 13 characters makes it 14 wide, which
  // would end at 40, past the limit of 37.
  EXPECT_EQ(l.cols[2].leftCol, 26);
  EXPECT_TRUE(l.cols[2].cut);
  // The one-character text is centred in the full width of 14, not in the part that is left: 26 +
  // 1 + (14 - 1) / 2 = 33. That is still before the clip column, so the cell can be seen and
  // edited.
  EXPECT_EQ(l.cols[2].textCol, 33);
  EXPECT_EQ(l.cols[2].clipCol, 38);
  EXPECT_EQ(NextEditableCol(g, {2, 0, 3, 0}).nav.curCol, 3);
}

TEST(GridView, Thumbs) {
  // Bar from 2 to 60 over 7 columns: scale (60 - 2 - 1) / 7 = 8.
  EXPECT_FLOAT_EQ(HScale(2, 60, 7), 8.0f);
  struct H {
    int cur, thumb;
  };
  // Middle columns sit at the bar's start plus column times scale, so column 4 gives 2 + 4 * 8 =
  // 34. The first and last columns are pinned just inside the bar's ends, at 3 and 59, where the
  // formula would give 10 and 58.
  for (H c : {H{1, 3}, H{2, 18}, H{4, 34}, H{6, 50}, H{7, 59}})
    EXPECT_EQ(HThumb(c.cur, 7, 2, 60, 8.0f), c.thumb) << c.cur;
  EXPECT_EQ(HThumb(3, 3, 2, 6, HScale(2, 6, 3)), 5) << "a scale of 0 on a short bar";
  // Rows 3..19 (15 between), 40 rows: scale 40 / 15.
  const float v = VScale(40, 3, 19);
  EXPECT_FLOAT_EQ(v, 40.0f / 15.0f);
  struct V {
    int row, thumb;
  };
  // The thumb is the bar's top plus the row divided by the scale, rounded down: row 26 gives 3 + 9
  // = 12. Rows 1 and 2 would land on 3, the bar's end, and are held at 4. The last row is pinned
  // at 18, since the formula would give 17.
  for (V c : {V{0, 4}, V{1, 4}, V{2, 4}, V{3, 4}, V{13, 7}, V{26, 12}, V{38, 17}, V{39, 18}})
    EXPECT_EQ(VThumb(c.row, 40, 3, 19, v), c.thumb) << c.row;
  // With no rows the scale is 0, so the thumb must get its place without relying on a division by
  // it.
  EXPECT_EQ(VThumb(0, 0, 3, 19, VScale(0, 3, 19)), 4) << "an empty table";
}

}  // namespace
