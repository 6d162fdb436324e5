// The direction tables' editor: its window, the title and caption of each
// table, the cell check by the exchange's extensions, and what leaving the
// table does to it.
#include "stnprog/editors/nav_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_rig.h"
#include "text/cp866.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;

constexpr int kLineFive = 4;

// The rig is the first base, so its tables exist before the reference below binds to them. Each
// test gets a fresh fixture, but the cases looped over inside one test share the same tables and
// key queue.
struct NavEdit : EditorRig, ::testing::Test {
  Tables& t = *tables;
  // The editor runs to its end inside this call, so a test queues its keys and snapshots first and
  // looks at the results afterwards.
  void Open(int table = kLineFive, const char* item = "  СЛ5  "_cp) { EditDirections(t.nav, table, item, env, colors); }
};

// Trunk line 5's table as it opens: under the caption with its default
// extension, the labels fixed, the sixth cell column cut at the window's
// edge, the cursor on the first cell.
TEST_F(NavEdit, WindowAsItOpens) {
  // Six different numbers, one for each cell column, so a column drawn in the wrong place shows
  // up. The length has to match NavTbl::kCols, which bounds the loop that reads them.
  const int16_t last[] = {22, 23, 24, 25, 26, 27};
  // Cells left at zero are drawn blank, as the rest of rows 1 and 2 show.
  t.nav.Cell(kLineFive, 0, 0) = 36, t.nav.Cell(kLineFive, 0, 1) = 21, t.nav.Cell(kLineFive, 1, 0) = 20;
  // Row index 9 is the tenth row, which the window labels 0.
  for (int j = 0; j < NavTbl::kCols; ++j) t.nav.Cell(kLineFive, 9, j) = last[j];
  // The snapshot is queued ahead of Esc, so it is taken while the window is still open. Nothing
  // was edited, and a single Esc is enough to leave.
  h.PushSnapshot();
  h.PushKey(key::kEsc);
  Open();
  const textwin::CellScreen& s = Shot(0);
  EXPECT_TRUE(ScreenIs(s,
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                      ╔═[■]═══════════[ Наведение СЛ5  ]╗                       ",
                           "                      ║─────────────────────────────────║                       ",
                           "                      ║      NN АЛ (умолчание - 36АЛ)   ║                       ",
                           "                      ║───┬────┬────┬────┬────┬────┬────║                       ",
                           "                      ║ N │  1 │  2 │  3 │  4 │  5 │  6 ║                       ",
                           "                      ╠═══╪════╪════╪════╪════╪════╪════╣                       ",
                           "                      ║ 1 │ 36 │ 21 │    │    │    │    ║                       ",
                           "                      ║ 2 │ 20 │    │    │    │    │    ║                       ",
                           "                      ║ 3 │    │    │    │    │    │    ║                       ",
                           "                      ║ 4 │    │    │    │    │    │    ║                       ",
                           "                      ║ 5 │    │    │    │    │    │    ║                       ",
                           "                      ║ 6 │    │    │    │    │    │    ║                       ",
                           "                      ║ 7 │    │    │    │    │    │    ║                       ",
                           "                      ║ 8 │    │    │    │    │    │    ║                       ",
                           "                      ║ 9 │    │    │    │    │    │    ║                       ",
                           "                      ║ 0 │ 22 │ 23 │ 24 │ 25 │ 26 │ 27 ║                       ",
                           "                      ╚═════════════════════════════════╝                       ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "......................gggmggggggggggggttttttttttttttttttg.......................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "......................gggggggggggggggggggggggggggggggggggss.....................",
                           "........................sssssssssssssssssssssssssssssssssss.....................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                       }))
      << ScreenSource(s);
  // Screen positions count from zero: row 10 is the line labelled 1, and column 28 holds the first
  // digit of its 36.
  EXPECT_EQ(s.CursorRow(), 10);
  EXPECT_EQ(s.CursorCol(), 28);
}

// Each table's title and the default extension its caption names.
TEST_F(NavEdit, TitleAndDefaultOfEachTable) {
  // The defaults do not follow one formula: tables 0 and 3 give 20 and 23 (index plus 20), table 5
  // gives 37 (index plus 32), and the intercom's table starts again at 20.
  const struct {
    int table;
    // The menu item's text with its padding. The title drops the leading blanks and keeps the
    // trailing ones, which is why two blanks stand before the bracket after a trunk line and one
    // after the intercom.
    const char* item;
    const char* title;
    const char* caption;
  } cases[] = {
      {0, "  СЛ1  ", "[ Наведение СЛ1  ]", "  NN АЛ (умолчание - 20АЛ)"},
      {3, "  СЛ4  ", "[ Наведение СЛ4  ]", "  NN АЛ (умолчание - 23АЛ)"},
      {5, "  СЛ6  ", "[ Наведение СЛ6  ]", "  NN АЛ (умолчание - 37АЛ)"},
      {NavTbl::kIntercom, "Домофона ", "[ Наведение Домофона ]", "  NN АЛ (умолчание - 20АЛ)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    h.PushSnapshot();
    h.PushKey(key::kEsc);
    // The names are UTF-8 here and the editor takes CP866. The converted string is a temporary,
    // but it lives until the call returns, and the editor has finished by then.
    Open(c.table, text::FromUtf8(c.item).c_str());
    // The newest snapshot is this case's own; a fixed index would go back to an earlier case.
    const textwin::CellScreen& s = h.Snapshots().back();
    // Titles are set against the right corner at column 56, so the start depends on the length in
    // characters, not bytes: 18 characters begin at column 38, the intercom's 22 at column 34.
    EXPECT_EQ(testing::RowUtf8(s, 4, 56 - testing::Glyphcount(c.title), testing::Glyphcount(c.title)), c.title);
    // The expected caption includes two of the blanks before NN, so it is read from column 27
    // although NN itself stands at 29.
    EXPECT_EQ(testing::RowUtf8(s, 6, 27, testing::Glyphcount(c.caption)), c.caption);
  }
}

// A cell takes a blank or an extension of the exchange; anything else is
// told with the range and the cell keeps what it had.
TEST_F(NavEdit, CellCheck) {
  // Numbers start at 20, so the highest is 19 plus the count of extensions: 51 for 32, 35 for 16.
  // The cases try both sides of these limits, and the single digit 5 falls below the range.
  const struct {
    int extensions;
    const char* typed;
    int16_t stored;       // what the cell holds after (it held 25)
    const char* message;  // the refusal, or none
  } cases[] = {
      {32, "20", 20, nullptr},
      {32, "51", 51, nullptr},
      {32, "52", 25, "Разрешен ввод номера от 20 до 51"},
      {32, "19", 25, "Разрешен ввод номера от 20 до 51"},
      {32, "5", 25, "Разрешен ввод номера от 20 до 51"},
      {32, "", 0, nullptr},  // both digits deleted
      {16, "35", 35, nullptr},
      {16, "36", 25, "Разрешен ввод номера от 20 до 35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.extensions) + " extensions, \"" + c.typed + "\"");
    env.Extensions = c.extensions;
    // Set again for each case, because the previous one may have changed it. 25 is valid for both
    // sizes and is typed by no case, so a refused entry cannot be mistaken for a stored one.
    t.nav.Cell(kLineFive, 0, 0) = 25;
    // Enter opens the cell with its 25 in the field; the two deletes clear both digits, so the
    // typed text replaces the number instead of joining it.
    h.PushKey(key::kEnter);
    h.PushKeys({key::kDelete, key::kDelete});
    h.PushText(c.typed);
    h.PushKey(key::kEnter);
    // Taken right after the entry is confirmed, while a refusal would still be on the screen.
    h.PushSnapshot();
    // Refused: the message goes, the field is left; kept: the question
    // stays in the table. Then the table is kept.
    h.PushKeys({key::kEsc, key::kEsc, key::kCtrlW});
    Open();
    EXPECT_EQ(t.nav.Cell(kLineFive, 0, 0), c.stored);
    const textwin::CellScreen& s = h.Snapshots().back();
    // Checked both ways: an accepted entry must also bring up no message box.
    EXPECT_EQ(Shows(s, "[ Внимание ]"), c.message != nullptr);
    if (c.message) {
      EXPECT_TRUE(Shows(s, c.message));
    }
    // The three leaving keys must be used up on either path. A leftover key would be fed to the
    // next case's editor.
    EXPECT_EQ(h.Pending(), 0u);
  }
}

// What leaving does: a kept edit is in the table, a dropped one is not; the
// sixth cell column, cut at the window's edge, is reached and edited too.
TEST_F(NavEdit, LeavingKeepsOrDropsTheEdit) {
  // The first two cases make the same edit and differ only in how the table is left. Row and
  // column are where the moves lead from the first cell: two down and two right give 2, 2; five
  // right give 0, 5.
  const struct {
    const char* name;
    std::vector<uint16_t> moves;
    int row, col;
    bool keep;
  } cases[] = {
      {"kept", {key::kDown, key::kDown, key::kRight, key::kRight}, 2, 2, true},
      {"dropped", {key::kDown, key::kDown, key::kRight, key::kRight}, 2, 2, false},
      {"sixth column kept", {key::kRight, key::kRight, key::kRight, key::kRight, key::kRight}, 0, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the 33 stored by the kept case would still be there and the dropped case would
    // fail.
    t.nav = NavTbl();
    for (uint16_t k : c.moves) h.PushKey(k);
    // Typing starts the edit directly here, without the Enter that opens the field in the cell
    // check.
    h.PushText("33");
    h.PushKey(key::kEnter);
    // Called before the editor opens, since the way of leaving has to be waiting behind the edit's
    // own keys.
    c.keep ? Keep() : Discard();
    Open();
    NavTbl expected;
    if (c.keep) expected.Cell(kLineFive, c.row, c.col) = 33;
    // The whole table is compared, so a number stored in a neighbouring cell fails as surely as a
    // missing one.
    for (int r = 0; r < NavTbl::kRows; ++r)
      for (int j = 0; j < NavTbl::kCols; ++j) EXPECT_EQ(t.nav.Cell(kLineFive, r, j), expected.Cell(kLineFive, r, j));
    EXPECT_EQ(h.Pending(), 0u);
  }
}

}  // namespace
}  // namespace kvt::stnprog
