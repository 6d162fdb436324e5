// The grid's data model: headers, display widths, the cell types, fixed
// columns, row flags and writing back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "grid/grid.h"
#include "text/cp866.h"

namespace {

using namespace kvt::grid;
using kvt::text::ToUtf8;

// Checks GridTbl through its own calls, with no screen or keyboard. Tests build a grid, add
// columns over local arrays with AddCol, and read back geometry or cell text. The storing tests
// play the user: they write into Cell(), set ColChanged, and call StoreChanged to carry the text
// back into the arrays, which must still be alive at that point. Col() and Cell() count from 0,
// while the columns in View() count from 1.
const kvt::common::ColorSets kColors;

// The window's left edge is column 2, so scrolling starts at column 3 when nothing is fixed. The
// expected values in FixedColumnsAndBars depend on this rectangle.
GridTbl Grid(int cols, int rows, bool flags = false) {
  return GridTbl({.Cols = cols, .Rows = rows, .Title = "T", .HBar = true, .VBar = true, .RowFlags = flags},
                 kColors.BoxBlue, {2, 2, 20, 70});
}

TEST(GridModel, HeadersAndDisplayWidths) {
  struct Case {
    const char* header;  // UTF-8
    int width;
    std::vector<const char*> lines;
    int displayWidth, textOffset;
    std::vector<int> offsets;
  };
  // The display width is the larger of the data width and the longest header line, plus one. Half
  // of the spare room, rounded down, goes in front of a text. In the first case that is 7 + 1 = 8,
  // a data offset of (8 - 2) / 2 = 3, and header offsets of (8 - 5) / 2 = 1 and (8 - 7) / 2 = 0. A
  // header splits into at most six lines, so the fourth case keeps a semicolon in its last line.
  const Case cases[] = {
      {"Номер;станции", 2, {"Номер", "станции"}, 8, 3, {1, 0}},
      {"Имя", 8, {"Имя"}, 9, 0, {3}},
      {"Пара-;метр", 1, {"Пара-", "метр"}, 6, 2, {0, 1}},
      {"a;b;c;d;e;f;g", 3, {"a", "b", "c", "d", "e", "f;g"}, 4, 0, {1, 1, 1, 1, 1, 0}},
      {"", 4, {""}, 5, 0, {2}},
  };
  for (const Case& c : cases) {
    GridTbl g = Grid(1, 1);
    std::vector<char> text(static_cast<std::size_t>(c.width) + 1, ' ');
    char* rows[] = {text.data()};
    const std::string header = kvt::text::FromUtf8(c.header);
    g.AddCol({.editable = true, .width = c.width, .header = header.c_str(), .data = rows});
    const GridCol& col = g.Col(0);
    ASSERT_EQ(col.headerLines.size(), c.lines.size()) << c.header;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(ToUtf8(col.headerLines[i]), c.lines[i]) << c.header;
      EXPECT_EQ(col.headerOffsets[i], c.offsets[i]) << c.header << " line " << i;
    }
    EXPECT_EQ(col.headerRows, static_cast<int>(c.lines.size()) + 1) << c.header;
    EXPECT_EQ(col.displayWidth, c.displayWidth) << c.header;
    EXPECT_EQ(col.textOffset, c.textOffset) << c.header;
    EXPECT_EQ(col.templ, std::string(static_cast<std::size_t>(c.width), '?')) << c.header;
  }
}

TEST(GridModel, CellsOfEveryType) {
  int16_t ints[] = {0, 5, -3, 12345};
  float floats[] = {0.75f, 123.0f, -0.5f, 9.99f};
  double doubles[] = {1.5, -2.25, 0.0, 1e9};
  char t0[] = "abcdefgh", t1[] = "ab", t2[] = "", t3[] = "xyz";
  char* texts[] = {t0, t1, t2, t3};
  std::string strings[] = {"abcdefgh", "ab", "", "xyz"};
  GridTbl g = Grid(7, 4);
  g.AddCol({.editable = true, .width = 3, .type = CELL_INT, .header = "I", .data = ints});
  g.AddCol({.editable = true, .width = 4, .type = CELL_FLOAT, .header = "F", .data = floats, .decimals = 2});
  g.AddCol({.editable = true, .width = 6, .type = CELL_DOUBLE, .header = "D", .data = doubles, .decimals = 2});
  g.AddCol({.editable = true, .width = 4, .header = "T", .data = texts});
  // The data are floats but the column type is integer. Such a mismatch must give blank cells, not
  // the float bytes read as integers.
  g.AddCol({.editable = true, .width = 3, .type = CELL_INT, .header = "wrong data", .data = floats});
  g.AddCol({.editable = true, .width = 4, .header = "S", .data = strings});
  g.AddCol({.editable = true, .width = 3, .type = CELL_INT, .header = "Z", .data = ints, .showZero = true});
  // One inner list per column, in AddCol order. A number too wide for its cell becomes stars, but
  // its leading zero is dropped first if that is enough: -0.50 needs five characters, -.50 fits in
  // four. An integer 0 is blank unless showZero is set, as the first and last columns show from
  // the same array. Text behind char* is cut but not padded.
  const std::vector<std::vector<std::string>> expected = {
      {"   ", "  5", " -3", "***"},  // 12345 does not fit 3 characters
      {"0.75", "****", "-.50", "9.99"},
      {"  1.50", " -2.25", "  0.00", "******"},
      {"abcd", "ab", "", "xyz"},
      {"   ", "   ", "   ", "   "},
      {"abcd", "ab  ", "    ", "xyz "},  // the program's strings, cut or blank-padded
                                         // to the width
      {"  0", "  5", " -3", "***"},
  };
  for (int c = 0; c < 7; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(std::string(g.Col(c).Cell(r)), expected[c][r]) << c << "," << r;
}

TEST(GridModel, FixedColumnsAndBars) {
  int16_t v[2] = {1, 2};
  struct Case {
    int n, fixed, scrollStart;
  };
  // At least one column must be left to scroll, so asking for 3 or 9 of three columns fixes 2.
  // Each fixed column takes its width 3 plus 1, which moves the scroll start from 3 to 7 and then
  // 11.
  for (Case c : {Case{0, 0, 3}, Case{1, 1, 3 + 4}, Case{2, 2, 3 + 8}, Case{3, 2, 3 + 8}, Case{9, 2, 3 + 8}}) {
    GridTbl g = Grid(3, 2);
    for (int i = 0; i < 3; ++i) g.AddCol({.editable = true, .width = 3, .type = CELL_INT, .header = "N", .data = v});
    g.SetFixedCols(c.n);
    EXPECT_EQ(g.FixedCols(), c.fixed) << c.n;
    EXPECT_EQ(g.ScrollStart(), c.scrollStart) << c.n;
    EXPECT_EQ(g.View().curCol, c.fixed + 1) << c.n;
    EXPECT_EQ(g.View().firstShown, c.fixed + 1) << c.n;
  }
  // One row and one column smaller than the window below, which is enough to lose both bars
  // although both are asked for.
  GridTbl narrow({.Cols = 1, .Rows = 1, .HBar = true, .VBar = true}, kColors.BoxBlue, {0, 0, 5, 7});
  EXPECT_FALSE(narrow.HBar());
  EXPECT_FALSE(narrow.VBar());
  GridTbl wide({.Cols = 1, .Rows = 1, .HBar = true, .VBar = true}, kColors.BoxBlue, {0, 0, 6, 8});
  EXPECT_TRUE(wide.HBar());
  EXPECT_TRUE(wide.VBar());
  // The bars are inset from the window's edges: 0 + 2 and 8 - 2 across, 0 + 1 and 6 - 1 down.
  EXPECT_EQ(wide.BarFirst(), 2);
  EXPECT_EQ(wide.BarLast(), 6);
  EXPECT_EQ(wide.BarTop(), 1);
  EXPECT_EQ(wide.BarBottom(), 5);
}

TEST(GridModel, RowFlags) {
  GridTbl with = Grid(1, 3, true);
  EXPECT_EQ(with.RowFlags(), (std::vector<int16_t>{1, 1, 1}));
  with.SetRowFlag(1, 0);
  // Rows 3 and -1 lie just outside 0..2. They must be ignored, neither growing the vector nor
  // touching a neighbour.
  with.SetRowFlag(3, 0);
  with.SetRowFlag(-1, 0);
  EXPECT_EQ(with.RowFlags(), (std::vector<int16_t>{1, 0, 1}));
  GridTbl without = Grid(1, 3);
  // Without the RowFlags option no flags are held, so even a valid row number must change nothing.
  without.SetRowFlag(0, 0);
  EXPECT_TRUE(without.RowFlags().empty());
}

TEST(GridModel, StoreChangedWritesOnlyChangedColumnsAndChangedCells) {
  int16_t ints[] = {7, 8, 9};
  float floats[] = {0.755f, 1234.5f, 2.0f};
  double doubles[] = {1.125, 2.5, 3.0};
  // Five bytes hold the column's four characters and the terminator, so the stored "xyzw" just
  // fits.
  char t0[5] = "ab", t1[5] = "cd", t2[5] = "ef";
  char* texts[] = {t0, t1, t2};
  GridTbl g = Grid(4, 3);
  g.AddCol({.editable = true, .width = 3, .type = CELL_INT, .header = "I", .data = ints});
  g.AddCol({.editable = true, .width = 4, .type = CELL_FLOAT, .header = "F", .data = floats, .decimals = 2});
  g.AddCol({.editable = true, .width = 5, .type = CELL_DOUBLE, .header = "D", .data = doubles, .decimals = 1});
  g.AddCol({.editable = true, .width = 4, .header = "T", .data = texts});
  std::strcpy(g.Col(0).Cell(1), "-42");  // typed in by the user
  // Writing straight into the cell bypasses the editor, so the test has to mark the column itself.
  g.Col(0).ColChanged = 1;
  std::strcpy(g.Col(1).Cell(2), "3.50");
  g.Col(1).ColChanged = 1;
  std::strcpy(g.Col(2).Cell(0), "  9.9");  // changed text, but the column is not marked
  std::strcpy(g.Col(3).Cell(2), "xyzw");
  g.Col(3).ColChanged = 1;
  g.StoreChanged();
  EXPECT_EQ(ints[0], 7);
  EXPECT_EQ(ints[1], -42);
  EXPECT_EQ(ints[2], 9);
  // Converting every cell of a marked column would lose data here: two decimals cannot give back
  // 0.755, and stars cannot give back 1234.5.
  EXPECT_FLOAT_EQ(floats[0], 0.755f) << "shown as .76, not edited: kept exactly";
  EXPECT_FLOAT_EQ(floats[1], 1234.5f) << "shown as ****, not edited: kept";
  EXPECT_FLOAT_EQ(floats[2], 3.5f);
  EXPECT_DOUBLE_EQ(doubles[0], 1.125) << "unchanged column untouched";
  EXPECT_STREQ(t0, "ab");
  EXPECT_STREQ(t2, "xyzw");

  // A second edit back to the first value is written again.
  std::strcpy(g.Col(1).Cell(2), "2.00");
  // "2.00" is also what the cell showed at first. Comparing with that first text would skip the
  // cell and leave 3.5, so the comparison must be with the text last stored. The column's mark is
  // not set again, so it has to outlast the first call.
  g.StoreChanged();
  EXPECT_FLOAT_EQ(floats[2], 2.0f);
}

TEST(GridModel, StringColumnTakesBackOnlyTheChangedRowsWhole) {
  std::string strings[] = {"ab", "longer than the cell", "cd"};
  GridTbl g = Grid(1, 3);
  g.AddCol({.editable = true, .width = 4, .header = "S", .data = strings});
  std::strcpy(g.Col(0).Cell(0), "wxyz");
  std::strcpy(g.Col(0).Cell(2), "e   ");
  g.Col(0).ColChanged = 1;
  g.StoreChanged();
  EXPECT_EQ(strings[0], "wxyz");
  EXPECT_EQ(strings[1], "longer than the cell") << "shown cut, not edited: kept whole";
  EXPECT_EQ(strings[2], "e   ") << "the cell's text as it stands, blanks included";
}

TEST(GridModel, StoreConvertsIntegersAsDecimalLow16Bits) {
  // Starting from 1 makes the 0 stored for a blank cell visible as a change.
  int16_t v[4] = {1, 1, 1, 1};
  GridTbl g = Grid(1, 4);
  g.AddCol({.editable = true, .width = 6, .type = CELL_INT, .header = "I", .data = v});
  // Leading blanks are skipped and reading stops at the first character that is not a digit, so "
  // 12ab " gives 12. 70000 is 65536 + 4464, so 4464 is stored. Each text is six characters long,
  // the column's width.
  const char* typed[] = {"      ", " 12ab ", "70000 ", "-5    "};
  for (int r = 0; r < 4; ++r) std::strcpy(g.Col(0).Cell(r), typed[r]);
  g.Col(0).ColChanged = 1;
  g.StoreChanged();
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 12);
  EXPECT_EQ(v[2], static_cast<int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(v[3], -5);
}

}  // namespace
