// EditGrid on the headless screen: the drawn window, keys, editing, the
// toggle, the mouse and the leave question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock/fake_clock.h"
#include "clock/ticks.h"
#include "grid/grid.h"
#include "grid/grid_input.h"
#include "grid_screen.h"
#include "support/grid_sample.h"
#include "support/screen_text.h"
#include "textwin/toolkit.h"

namespace {

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using kvt::grid::GridTbl;
using kvt::testing::Glyphs;
using kvt::testing::GridSample;
using kvt::testing::PictureIs;
using kvt::text::FromUtf8;
using kvt::text::ToUtf8;

// The sample of 40 rows in a window from (2, 5) to (20, 60) with a caption
// and one fixed column: 13 rows a page, the number column's text at 20, the
// vertical bar in column 60 from row 3 to 19, the horizontal bar in row 20.
struct EditGrid : ::testing::Test {
  void SetUp() override {
    grid = sample.Grid(2, 5, 20, 60, caption);
  }
  void TearDown() override {
    tw::UseTerminal();
  }
  int Run() { return grid->EditGrid(sample.colors.MenuBlue, true); }
  // The screen as the user saw it at a script point (the n-th snapshot).
  const tw::CellScreen& Shot(int n) { return h.Snapshots().at(static_cast<std::size_t>(n)); }
  std::string Cell(int col, int row) { return grid->Col(col - 1).Cell(row); }

  tw::HeadlessScreen& h = tw::UseHeadless();
  kvt::clock::ScopedFakeClock clock;
  GridSample sample{40};
  const char* caption[2] = {"Таблица абонентов"_cp, ""};
  std::unique_ptr<GridTbl> grid;
};

TEST_F(EditGrid, DrawsCaptionHeadersFixedColumnAndBothBars) {
  h.PushSnapshot();
  h.PushKey(key::kCtrlEnd);
  h.PushSnapshot();
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> text = {
      " ╔═[■]════════════════════════════════════════ Абоненты ╗   ",
      " ║                  Таблица абонентов                   ▲   ",
      " ║ N     Имя          Тариф                             ■   ",
      " ║п/п│абонента│Номер│ руб. │Вкл│ Примечание │  Лимит    ░   ",
      " ╠═══╪════════╪═════╪══════╪═══╪════════════╪═══════════░   ",
      " ║  1│АбонентA│  20 │  0.00│   │Заметка     │  1000.0   ░   ",
      " ║  2│АбонентB│  21 │  0.25│ 1 │            │  1012.5   ░   ",
      " ║  3│АбонентC│  22 │  0.50│   │            │  1025.0   ░   ",
      " ║  4│АбонентD│  23 │  0.75│ 1 │Заметка     │  1037.5   ░   ",
      " ║  5│АбонентE│  24 │  1.00│   │            │  1050.0   ░   ",
      " ║  6│АбонентF│  25 │  1.25│ 1 │            │  1062.5   ░   ",
      " ║  7│АбонентG│     │  1.50│   │Заметка     │  1075.0   ░   ",
      " ║  8│АбонентH│  27 │  1.75│ 1 │            │  1087.5   ░   ",
      " ║  9│АбонентI│  28 │  2.00│   │            │  1100.0   ░   ",
      " ║ 10│АбонентJ│  29 │  2.25│ 1 │Заметка     │  1112.5   ░   ",
      " ║ 11│АбонентK│  30 │  2.50│   │            │  1125.0   ░   ",
      " ║ 12│АбонентL│  31 │  2.75│ 1 │            │  1137.5   ░   ",
      " ║ 13│АбонентM│  32 │  3.00│   │Заметка     │  1150.0   ▼   ",
      " ╚═◄░░░░░░░░░░░░░■░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░►═╝   ",
  };
  const std::vector<std::string> attrs = {
      ".nnnfnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnttttttttttn...",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnss.",
      "...ssssssssssssssssssssssssssssssssssssssssssssssssssssssss.",
  };
  const kvt::testing::AttrLegend legend = {{'n', 0x70}, {'t', 0x71}, {'f', 0x7A}, {'s', 0x08}, {'.', 0x07}};
  EXPECT_TRUE(PictureIs(Shot(0), 2, 4, text, attrs, legend));
  EXPECT_EQ(Shot(0).CursorRow(), 7) << "first data row";
  EXPECT_EQ(Shot(0).CursorCol(), 10) << "text column of the first editable column";
  EXPECT_TRUE(Shot(0).CursorVisible());
  // Ctrl-End: the last column scrolled next to the fixed one, the thumb at the end.
  EXPECT_TRUE(PictureIs(Shot(1), 5, 4,
                        {" ║п/п│  Лимит │                                         ░   ",
                         " ╠═══╪════════╪═════════════════════════════════════════░   ",
                         " ║  1│  1000.0│                                         ░   "}));
  EXPECT_EQ(Glyphs(Shot(1), 20, 20, 55, 59)[0], "░░■►═");
  EXPECT_EQ(Shot(1).CursorCol(), 10);
  EXPECT_TRUE(PictureIs(h.Shown(), 2, 4, {"                                                            "}))
      << "the window is gone after leaving";
}

}  // namespace
