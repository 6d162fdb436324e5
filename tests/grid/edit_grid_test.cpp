// EditGrid on the headless screen: the drawn window, keys, editing, the
// toggle, the mouse and the leave question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock/fake_clock.h"
#include "clock/ticks.h"
#include "grid/grid.h"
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
  void SetUp() override { grid = sample.Grid(2, 5, 20, 60, caption); }
  void TearDown() override { tw::UseTerminal(); }
  // The result is 1 when the edits are kept and 0 when they are given up or nothing was changed;
  // Ctrl-W gives 1 even without a change.
  int Run() { return grid->EditGrid(sample.colors.MenuBlue, true); }
  // The screen as the user saw it at a script point (the n-th snapshot).
  const tw::CellScreen& Shot(int n) { return h.Snapshots().at(static_cast<std::size_t>(n)); }
  // col counts from 1 here, as View().curCol does, while Col() counts from 0: Cell(5, 0) reads
  // Col(4). Rows count from 0 in both.
  std::string Cell(int col, int row) { return grid->Col(col - 1).Cell(row); }

  // Taken in a member initializer, so the headless screen is in place before SetUp builds the
  // grid. Members are destroyed in reverse order, so the grid goes before the sample it was made
  // from.
  tw::HeadlessScreen& h = tw::UseHeadless();
  kvt::clock::ScopedFakeClock clock;
  GridSample sample{40};
  const char* caption[2] = {"Таблица абонентов"_cp, ""};
  std::unique_ptr<GridTbl> grid;
};

TEST_F(EditGrid, DrawsCaptionHeadersFixedColumnAndBothBars) {
  // Shot(0) is the table as first drawn, Shot(1) the screen after Ctrl-End. The script has no key
  // that leaves, and the run is still expected to end with 0 once the script is used up.
  h.PushSnapshot();
  h.PushKey(key::kCtrlEnd);
  h.PushSnapshot();
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> text = {
      " ╔═[■]════════════════════════════════════════ Абоненты ╗   ",
      " ║                   Таблица абонентов                  ▲   ",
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
  // One letter a cell, looked up in legend, over columns 4 to 63, so the window (5 to 60) has a
  // margin on both sides. There is one row more than in text: row 21 lies below the frame, where
  // the shadow (0x08) runs from column 7 to 62. On the right the shadow takes columns 61 and 62
  // from row 3 on.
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
  EXPECT_TRUE(PictureIs(tw::CurrentScreen(), 2, 4, {"                                                            "}))
      << "the window is gone after leaving";
}

}  // namespace

namespace {

const tw::MouseEvent::Kind kPress = tw::MouseEvent::Kind::Press;
const tw::MouseEvent::Kind kRelease = tw::MouseEvent::Kind::Release;

TEST_F(EditGrid, LeavingWithAndWithoutChanges) {
  struct Case {
    const char* name;
    const char* typed;  // CP866, typed first on the name of row 0
    std::vector<uint16_t> keys;
    int result;
    bool asked;
  };
  // Enter after the typed text takes the edit. The question then opens on its first button, save,
  // so Enter saves, Right and Enter leave without saving, and Esc goes back to the table. A change
  // is judged by the cell's text and not by the editing: the same eight letters typed again leave
  // nothing to ask about.
  const Case cases[] = {
      {"Esc without changes leaves at once", "", {key::kEsc}, 0, false},
      {"Ctrl-W without changes keeps them", "", {key::kCtrlW}, 1, false},
      {"Esc after a change, then save", "X", {key::kEnter, key::kEsc, key::kEnter}, 1, true},
      {"Esc after a change, then leave", "X", {key::kEnter, key::kEsc, key::kRight, key::kEnter}, 0, true},
      {"Esc on the question stays in the table", "X", {key::kEnter, key::kEsc, key::kEsc, key::kCtrlW}, 1, true},
      {"a name typed again as it was is no change", "АбонентA"_cp, {key::kEnter, key::kEsc}, 0, false},
      {"Esc in the editor is no change", "X", {key::kEsc, key::kEsc}, 0, false},
  };
  for (const Case& c : cases) {
    tw::HeadlessScreen& screen = tw::UseHeadless();
    GridSample s(40);
    auto g = s.Grid(2, 5, 20, 60, caption);
    bool asked = false;
    screen.PushText(c.typed);
    for (uint16_t k : c.keys) {
      screen.PushKey(k);
      // The call runs when input is next wanted after the key before it, so it sees the screen
      // that key led to. The question is open only for part of the run, hence the ||, which
      // remembers it from an earlier call.
      screen.PushCall([&] {
        asked = asked || tw::CurrentScreen().Text(11).find("Таблица была изменена :"_cp) != std::string::npos;
      });
    }
    EXPECT_EQ(g->EditGrid(s.colors.MenuBlue, true), c.result) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(tw::WindowCount(), 0) << c.name;
    EXPECT_EQ(screen.Pending(), 1u) << c.name << ": every key read, only the note after the last one left";
  }
}

TEST_F(EditGrid, SaveWritesBackAndDiscardLeavesTheArrays) {
  for (bool save : {false, true}) {
    tw::HeadlessScreen& screen = tw::UseHeadless();
    GridSample s(40);
    const std::string before = s.Print();
    auto g = s.Grid(2, 5, 20, 60, caption);
    // The name goes into row 0; Down and Right then lead to the number of row 1, so two columns
    // are changed in different rows before Esc brings up the question.
    screen.PushText("Иванов"_cp);
    screen.PushKeys({key::kEnter, key::kDown, key::kRight});
    screen.PushText("7");
    screen.PushKeys({key::kEnter, key::kEsc});
    screen.PushKeys(save ? std::initializer_list<uint16_t>{key::kEnter}
                         : std::initializer_list<uint16_t>{key::kRight, key::kEnter});
    const int result = g->EditGrid(s.colors.MenuBlue, false);
    EXPECT_EQ(result, save ? 1 : 0);
    EXPECT_EQ(std::string(g->Col(1).Cell(0)), "Иванов  "_cp) << "the cell holds the edit either way";
    // Here the edits stay in the grid's cells until StoreChanged copies them to the caller's
    // arrays. That is why the discarded run finds the sample printing as before although its cell
    // holds the new name.
    if (result == 1) g->StoreChanged();
    if (!save) {
      EXPECT_EQ(s.Print(), before);
      continue;
    }
    int error = 0;
    EXPECT_EQ(ToUtf8(s.names.Row(0)), "Иванов  ");
    EXPECT_EQ(s.numbers.Get(1, error), 7);
    EXPECT_EQ(ToUtf8(s.names.Row(1)), "АбонентB") << "other rows of a changed column keep their text";
    EXPECT_FLOAT_EQ(s.tariffs[1], 0.25f) << "columns not changed are not touched";
  }
}

TEST_F(EditGrid, TypedCharacterIsTheEditorsFirstKey) {
  h.PushKey(key::kRight);  // the number column, text at 20
  h.PushText("5");
  h.PushSnapshot();
  h.PushKeys({key::kEnter, key::kCtrlW});
  EXPECT_EQ(Run(), 1);
  // Row 7 from column 18: the line, a blank, the three cells of the field at 20 to 22, a blank and
  // the next line at 24. The column is five wide, like its header, and only the field itself takes
  // attribute 0x0F.
  EXPECT_TRUE(PictureIs(Shot(0), 7, 18, {"│ 5   │"}, {"nnfffnn"}, {{'n', 0x70}, {'f', 0x0F}}))
      << "the field in the field attribute, the typed digit replacing the number";
  EXPECT_EQ(Shot(0).CursorCol(), 21);
  EXPECT_EQ(Cell(3, 0), "5  ") << "a number shorter than its \"###\" field is accepted";
  EXPECT_EQ(grid->Col(2).ColChanged, 1);
  EXPECT_EQ(h.Beeps(), 0);
}

TEST(EditGridAlone, KeysTypedAheadOfAMoveAreAllRead) {
  // Each burst is typed before the grid has drawn its first move (one paste,
  // a quick typist, a slow link) and ends with Ctrl-W.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    const char* typed;  // CP866, typed after the keys
    int col, row;       // the cell edited (column from 1)
    const char* cell;   // its text afterwards
  };
  // The start is the first editable column, 2, on row 0. In the last case three Rights go through
  // 3 and 4 to 5 and Left returns to 4, the tariff, so a lost or doubled key would put the text in
  // another cell. Cells come back filled with blanks to the column width: "1.5" becomes six
  // characters.
  const Case cases[] = {
      {"two rows down, then a number", {key::kRight, key::kDown, key::kDown}, "55", 3, 2, "55 "},
      {"a page down, then a name", {key::kPgDn}, "Ы"_cp, 2, 13, "Ы       "_cp},
      {"the last column, then the first row", {key::kCtrlEnd, key::kDown, key::kCtrlPgUp}, "7", 7, 0, "7       "},
      {"right and back left, then a tariff",
       {key::kRight, key::kRight, key::kRight, key::kLeft},
       "1.5",
       4,
       0,
       "1.5   "},
  };
  for (const Case& c : cases) {
    tw::HeadlessScreen& screen = tw::UseHeadless();
    screen.SetTypeAhead(true);
    GridSample s(40);
    auto g = s.Grid(2, 5, 20, 60);
    for (uint16_t k : c.keys) screen.PushKey(k);
    screen.PushText(c.typed);
    screen.PushKeys({key::kEnter, key::kCtrlW});
    EXPECT_EQ(g->EditGrid(s.colors.MenuBlue, false), 1) << c.name;
    EXPECT_EQ(std::string(g->Col(c.col - 1).Cell(c.row)), c.cell) << c.name;
    EXPECT_EQ(screen.DroppedKeys(), 0) << c.name;
    EXPECT_EQ(screen.Pending(), 0u) << c.name;
  }
  // There is no fixture here whose TearDown would go back to the terminal.
  tw::UseTerminal();
}

TEST(EditGridAlone, NothingEditableBeepsOnEveryMoveAndEdit) {
  tw::HeadlessScreen& screen = tw::UseHeadless();
  kvt::common::ColorSets colors;
  char a[] = "ab", b[] = "cd";
  char* rows[] = {a, b};
  // Neither column is marked editable, so there is no cell the cursor could move to or open.
  GridTbl g({.Cols = 2, .Rows = 2, .HBar = true, .VBar = true}, colors.BoxBlue, {0, 0, 10, 40});
  g.AddCol({.width = 2, .header = "A", .data = rows});
  g.AddCol({.width = 2, .header = "B", .data = rows});
  screen.PushKeys({key::kLeft, key::kRight, tw::KeyForChar('z'), key::kEnter, key::kSpace, key::kF4});
  screen.PushCall([&] { EXPECT_EQ(tw::WindowCount(), 1) << "no editor was opened"; });
  screen.PushKey(key::kEsc);
  EXPECT_EQ(g.EditGrid(colors.MenuBlue, false), 0);
  EXPECT_EQ(screen.Beeps(), 5) << "Left, Right, the letter, Enter and Space beep; F4 is not asked for";
  EXPECT_EQ(g.View().curCol, 1);
  EXPECT_STREQ(a, "ab");
}

TEST_F(EditGrid, SpaceTogglesMarksWhereTheRowFlagAllows) {
  h.PushKeys({key::kSpace});  // the name column has no toggle
  h.PushKeys({key::kRight, key::kRight, key::kRight, key::kSpace});
  h.PushCall([&] { EXPECT_EQ(Cell(5, 0), "1"); });
  // The first Space takes back the mark just set on row 0, the second clears the one row 1 had
  // from the start. Row 0 ends as it began, so it is row 1 that makes Esc ask.
  h.PushKeys({key::kSpace, key::kDown, key::kSpace});
  h.PushCall([&] { EXPECT_EQ(Cell(5, 1), " ") << "row 1 was \"1\""; });
  h.PushSnapshot();
  h.PushKeys({key::kDown, key::kDown, key::kDown, key::kSpace});  // row 4: flag 0
  h.PushKeys({key::kEsc, key::kEnter});
  EXPECT_EQ(Run(), 1) << "toggled: the question, saved by its first button";
  EXPECT_EQ(Cell(5, 0), " ");
  EXPECT_EQ(Cell(5, 4), " ");
  EXPECT_EQ(h.Beeps(), 2);
  EXPECT_EQ(Glyphs(Shot(0), 8, 8, 32, 34)[0], "   ") << "the mark printed again";
  EXPECT_EQ(grid->Col(4).ColChanged, 1);
}

TEST_F(EditGrid, MouseOnCells) {
  // Clicks are given as row, column. Data starts on screen row 7, so row 9 is table row 2, and
  // column 26 lies in the tariff's 25 to 30. The cursor goes to the start of the text, not to the
  // place clicked.
  h.PushClick(9, 26);  // the tariff of row 2
  h.PushCall([&] {
    EXPECT_EQ(grid->View().curCol, 4);
    EXPECT_EQ(grid->View().curRow, 2);
    EXPECT_EQ(tw::CurrentScreen().CursorCol(), 25);
  });
  h.PushClick(9, 27);  // the current cell: the editor without a first key
  h.PushSnapshot();
  h.PushKeys({key::kEnd});
  h.PushText("9");
  h.PushKey(key::kEnter);
  h.PushClick(7, 7);   // the fixed number column is not editable
  h.PushClick(4, 12);  // a header: nothing
  h.PushClick(30, 2);  // outside: nothing
  h.PushClick(2, 8);   // the close box: the question, answered by Esc
  h.PushKey(key::kEsc);
  h.PushClick(3, 60, tw::kMouseRight);  // the right button asks again
  h.PushKey(key::kEnter);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(PictureIs(Shot(0), 9, 25, {"  0.50"}, {"ffffff"}, {{'f', 0x0F}})) << "the text kept in the field";
  EXPECT_EQ(Cell(4, 2), "  0.59") << "End, then 9 over the last digit";
  // The one beep is for the click on the fixed column; the header and the point outside are passed
  // over in silence.
  EXPECT_EQ(h.Beeps(), 1);
}

TEST_F(EditGrid, MiddleButtonTogglesTheCellUnderTheCursorOnly) {
  h.PushKeys({key::kRight, key::kRight, key::kRight});  // the mark column, text at 33
  h.PushClick(7, 33, tw::kMouseMiddle);
  h.PushClick(7, 40, tw::kMouseMiddle);  // beside the cursor: beep
  h.PushKey(key::kCtrlW);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Cell(5, 0), "1");
  EXPECT_EQ(h.Beeps(), 1);
}

TEST_F(EditGrid, HeldBarButtonRepeatsAtTheTickPace) {
  std::vector<std::pair<int, int64_t>> seen;  // row, ticks
  auto note = [&] { seen.emplace_back(grid->View().curRow, kvt::clock::TicksNow()); };
  h.PushMouse({kPress, tw::kMouseLeft, 19, 60});  // the down arrow, held
  // Each idle step lets the held arrow move one more row, so the three passes note rows 1, 2 and
  // 3, and the call after the loop notes row 4.
  for (int i = 0; i < 3; ++i) {
    h.PushCall(note);
    h.PushIdle();
  }
  h.PushCall(note);
  h.PushMouse({kRelease, tw::kMouseLeft, 19, 60});
  h.PushCall(note);
  h.PushMouse({kPress, tw::kMouseLeft, 16, 60});  // below the thumb: a page down
  h.PushMouse({kRelease, tw::kMouseLeft, 16, 60});
  h.PushCall(note);
  h.PushMouse({kPress, tw::kMouseLeft, 20, 58});  // the right arrow
  h.PushMouse({kRelease, tw::kMouseLeft, 20, 58});
  h.PushCall([&] { EXPECT_EQ(grid->View().curCol, 3); });
  h.PushKey(key::kEsc);
  EXPECT_EQ(Run(), 0);
  // The press itself moves to row 1 and costs 3 ticks, three idle steps bring row 4 at 12 ticks,
  // and the release adds nothing. The click below the thumb goes to row 12, the last of the 13
  // rows in view, and takes the clock from 12 to 18.
  const std::vector<std::pair<int, int64_t>> expected = {{1, 3}, {2, 6}, {3, 9}, {4, 12}, {4, 12}, {12, 18}};
  EXPECT_EQ(seen, expected) << "a row every 3 ticks while held, none after the release, a page then 6";
}

TEST(EditGridAlone, ColumnEditorF4AndCheckRoutine) {
  tw::HeadlessScreen& screen = tw::UseHeadless();
  kvt::common::ColorSets colors;
  char a[4] = "abc", b[4] = "def";
  // Two columns are given these same rows. Each column keeps cells of its own, so "XYZ" written in
  // one must not show in the other, which still reads "def".
  char* rows[] = {a, b};
  char c[4] = "123", d[4] = "456";
  char* fixedRows[] = {c, d};
  std::vector<std::pair<int, int>> calls;
  kvt::grid::GridColDef defs[] = {
      {.width = 3, .header = "Fix", .data = fixedRows},
      {.editable = true,
       .width = 3,
       .header = "Ed",
       .data = rows,
       .editor =
           [&](char* text, int row, int col) {
             // Both counts start at 0 here: the second column on its second row gives {1, 1}.
             // Three characters are copied without a terminator, since the cell already has one
             // after them.
             calls.emplace_back(row, col);
             std::memcpy(text, "XYZ", 3);
           }},
      {.editable = true,
       .width = 3,
       .header = "Chk",
       .data = rows,
       .templ = "???",
       .check = [](std::string& t) { return t == "bad" ? 1 : 0; }},
  };
  GridTbl g({.Cols = 3, .Rows = 2, .HBar = true, .VBar = true}, colors.BoxBlue, {0, 0, 10, 40});
  g.AddCols(defs);
  g.AllowF4(true);
  screen.PushKeys({key::kDown, key::kEnter});  // the column's editor on row 1
  screen.PushKeys({key::kRight});
  screen.PushText("bad");
  // The check returns 1 for "bad", so Enter leaves the editor open and Esc is needed to get out.
  // Had Enter closed it, the Esc would reach the grid and ask about the change already made in the
  // column before.
  screen.PushKeys({key::kEnter, key::kEsc});  // refused by the check, then given up
  screen.PushKeys({key::kHome, key::kF4});    // F4 edits even the column that is not editable
  screen.PushText("9");
  screen.PushKeys({key::kEnter, key::kCtrlW});
  EXPECT_EQ(g.EditGrid(colors.MenuBlue, false), 1);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_STREQ(g.Col(1).Cell(1), "XYZ");
  EXPECT_EQ(g.Col(1).ColChanged, 1);
  EXPECT_STREQ(g.Col(2).Cell(1), "def") << "the refused edit left the cell";
  EXPECT_EQ(g.Col(2).ColChanged, 0);
  // Home changed the column and left the row at 1; the cell is filled with blanks to its width of
  // 3.
  EXPECT_STREQ(g.Col(0).Cell(1), "9  ");
}

// A typed key opens the column's editor and is its first input; a key the
// editor leaves unread is dropped, not taken for a key on the grid.
TEST(EditGridAlone, TypedKeyIsTheColumnEditorsFirstInput) {
  tw::HeadlessScreen& screen = tw::UseHeadless();
  kvt::common::ColorSets colors;
  char a[2] = "a", b[2] = "b";
  char* rows[] = {a, b};
  std::vector<int> firstRead;  // per call: the character the editor read (row 0), or none (-1)
  GridTbl g({.Cols = 1, .Rows = 2}, colors.BoxBlue, {0, 0, 10, 40});
  g.AddCol({.editable = true, .header = "E", .data = rows, .editor = [&](char* text, int row, int) {
              // The key that opened the editor is waiting to be read again, so on row 0 GetKey
              // returns the "q". On row 1 nothing is read, and the "r" has to be dropped: left in
              // place, it would open the editor again and again.
              firstRead.push_back(row == 0 ? tw::KeyChar(tw::GetKey()) : -1);
              // Two calls are expected, so a third means the key was taken again; reading it here
              // lets the test fail instead of running on without end.
              if (firstRead.size() > 2) tw::GetKey();  // a key taken again and again: end it
              text[0] = 'x';
            }});
  screen.PushText("q");
  screen.PushKey(key::kDown);
  screen.PushText("r");
  screen.PushKey(key::kCtrlW);
  EXPECT_EQ(g.EditGrid(colors.MenuBlue, false), 1);
  EXPECT_EQ(firstRead, (std::vector<int>{'q', -1}));
  EXPECT_EQ(screen.Pending(), 0u);
}

TEST(EditGridAlone, CutLastColumnIsReachedAndEditedWhole) {
  tw::HeadlessScreen& screen = tw::UseHeadless();
  kvt::common::ColorSets colors;
  std::vector<char> a(11, 'a'), b(21, '-');
  a.back() = b.back() = '\0';
  char* left[] = {a.data()};
  char* right[] = {b.data()};
  // Window columns 0..30, right limit 28: the second column starts at 11 and
  // would end at 32; its texts show in 12..29, up to the border.
  GridTbl g({.Cols = 2, .Rows = 1}, colors.BoxBlue, {0, 0, 6, 30});
  g.AddCol({.editable = true, .width = 10, .header = "L", .data = left});
  g.AddCol({.editable = true, .width = 20, .header = "Long", .data = right});
  screen.PushSnapshot();
  screen.PushKeys({key::kRight, key::kEnter});
  screen.PushText("ABCDEFGHIJKLMNOPQRST");
  screen.PushSnapshot();
  screen.PushKey(key::kEnter);
  screen.PushSnapshot();
  screen.PushKey(key::kCtrlW);
  EXPECT_EQ(g.EditGrid(colors.MenuBlue, false), 1);
  const auto& shots = screen.Snapshots();
  // The header is centred on the full width of 20 and then cut: 8 blanks, "Long" and 6 of the 8
  // blanks after it make the 18 columns shown.
  EXPECT_EQ(Glyphs(shots[0], 1, 3, 0, 30),
            (std::vector<std::string>{"║     L    │        Long      ║", "╠══════════╪══════════════════╣",
                                      "║aaaaaaaaaa│------------------║"}));
  // Of the 20 letters typed 18 are in view, so A and B have gone off on the left. After Enter the
  // cell is shown from its start again and S and T are cut on the right.
  EXPECT_EQ(Glyphs(shots[1], 3, 3, 12, 29)[0], "CDEFGHIJKLMNOPQRST") << "the field scrolls with the cursor";
  EXPECT_EQ(Glyphs(shots[2], 3, 3, 11, 30)[0], "│ABCDEFGHIJKLMNOPQR║");
  EXPECT_STREQ(g.Col(1).Cell(0), "ABCDEFGHIJKLMNOPQRST");
  g.StoreChanged();
  EXPECT_STREQ(b.data(), "ABCDEFGHIJKLMNOPQRST");
}

TEST(EditGridAlone, CutColumnShowsWhatFitsUpToTheBorder) {
  // A first column of 9 (its line at 10), then the cut one; the rows from
  // column 10 to the right border: header line, header rule, first cell.
  struct Case {
    const char* name;
    int right;
    bool vBar;
    int16_t width;
    const char* header;  // CP866
    const char* cell;
    std::vector<std::string> shown;
  };
  // The second column's text starts at 11. With the right border at 20 it gets 11 to 19, nine of
  // its 16 digits; the row bar stands in the border's own column, so it costs no text. With the
  // border at 14 the limit is 12, so "32" just fits in 11 and 12, and the line that would stand at
  // 13 is left out.
  const Case cases[] = {
      {"a number of 16 digits",
       20,
       false,
       16,
       "Номер"_cp,
       "1234567890123456",
       {"│      Ном║", "╪═════════╣", "│123456789║"}},
      {"beside the row bar",
       20,
       true,
       16,
       "Номер"_cp,
       "1234567890123456",
       {"│      Ном▲", "╪═════════■", "│123456789░"}},
      {"two digits whose line does not fit", 14, false, 2, "32", "32", {"│32 ║", "╪═══╣", "│32 ║"}},
  };
  for (const Case& c : cases) {
    tw::HeadlessScreen& screen = tw::UseHeadless();
    kvt::common::ColorSets colors;
    // A writable copy, since the rows are passed as char pointers; the + 1 brings the terminator
    // along.
    std::vector<char> a(10, 'a'), b(c.cell, c.cell + std::strlen(c.cell) + 1);
    a.back() = '\0';
    char* first[] = {a.data()};
    char* second[] = {b.data()};
    GridTbl g({.Cols = 2, .Rows = 1, .VBar = c.vBar}, colors.BoxBlue, {0, 0, 8, c.right});
    g.AddCol({.editable = true, .width = 9, .header = "L", .data = first});
    g.AddCol({.editable = true, .width = c.width, .header = c.header, .data = second});
    screen.PushSnapshot();
    screen.PushKey(key::kEsc);
    EXPECT_EQ(g.EditGrid(colors.MenuBlue, false), 0) << c.name;
    EXPECT_EQ(Glyphs(screen.Snapshots().at(0), 1, 3, 10, c.right), c.shown) << c.name;
  }
  tw::UseTerminal();
}

TEST(EditGridAlone, WindowLargerThanTheScreenIsRefused) {
  tw::UseHeadless();
  kvt::common::ColorSets colors;
  char a[] = "x";
  char* rows[] = {a};
  GridTbl g({.Cols = 1, .Rows = 1, .HBar = true, .VBar = true}, colors.BoxBlue, {0, 0, 30, 90});
  g.AddCol({.editable = true, .header = "A", .data = rows});
  // The refusal gives the same 0 as leaving without changes, so the result alone does not tell
  // them apart.
  EXPECT_EQ(g.EditGrid(colors.MenuBlue, false), 0);
  EXPECT_EQ(tw::WindowCount(), 0);
}

}  // namespace
