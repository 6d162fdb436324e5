// Standard dialogs in a real terminal (tmux), through the dialog_try program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/process.h"
#include "support/tmux_checks.h"

using kvt::testing::ExpectColors;
using kvt::testing::PaneCell;
using kvt::testing::TmuxSession;

namespace {

std::string Tool() { return kvt::testing::Bin("dialog_try"); }

// Reads the pane until the cell has the background, at most a few seconds.
std::vector<std::vector<PaneCell>> WaitBackground(TmuxSession& t, int row, int col, int bg) {
  // The bounds are tested before the cell is read, because a captured pane may have fewer rows or
  // cells than the position asked for.
  return t.WaitCells([&](const auto& cells) {
    return row < static_cast<int>(cells.size()) && col < static_cast<int>(cells[row].size()) &&
           cells[row][col].bg == bg;
  });
}

// Starts with a blank because it is appended to the program's path. The single quotes keep the
// blanks around the button labels, which are part of the buttons: the first one's bar starts on
// the blank at column 35.
const std::string kChoice = " choice 'Сохранить данные:' ' Да ' ' Нет '";

TEST(DialogTerminal, AskChoiceByKeys) {
  REQUIRE_TMUX();
  TmuxSession t(Tool() + kChoice);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor(" Нет ")) << t.Text();
  auto lines = t.Lines();
  // substr counts bytes, not columns; 30 is right for both only while everything left of the box
  // is one-byte characters.
  EXPECT_EQ(lines[11].substr(30), "│ Сохранить данные: │");
  EXPECT_EQ(lines[13].substr(30), "│     Да    Нет     │");
  auto cells = t.Cells();
  ExpectColors(cells[10][30], 11, 4, "frame");
  ExpectColors(cells[11][33], 15, 4, "question");
  ExpectColors(cells[13][35], 15, 0, "bar on the first button");
  ExpectColors(cells[13][42], 15, 4, "second button");
  // The frame's right edge is column 50, so column 51 is the first one outside it.
  ExpectColors(cells[12][51], 8, 0, "shadow");
  t.SendKeys({"Right"});
  // The program repaints some time after the key arrives, so the test waits for the bar's black
  // background instead of reading the cells at once.
  cells = WaitBackground(t, 13, 42, 0);
  ExpectColors(cells[13][42], 15, 0, "bar on the second button");
  ExpectColors(cells[13][35], 15, 4, "first button");
  t.SendKeys({"Enter"});
  EXPECT_TRUE(t.WaitFor("result: 2")) << t.AllText();
  EXPECT_EQ(t.WaitExit(), 0);
}

// Buttons count from 1 and Esc gives 0. The small letter typed matches the capital one in the
// label. Each case needs a session of its own, since an answer ends the dialog.
TEST(DialogTerminal, AskChoiceByQuickKeyEscAndMouse) {
  REQUIRE_TMUX();
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // '=' text, '@' a click at row 13 column 42
    const char* result;
  };
  const Case cases[] = {
      {"Russian quick key", {"=н"}, "result: 2"},
      {"Esc", {"Escape"}, "result: 0"},
      {"click on the second button", {"@"}, "result: 2"},
  };
  for (const Case& c : cases) {
    TmuxSession t(Tool() + kChoice);
    ASSERT_TRUE(t.WaitFor(" Нет ")) << t.Text();
    for (const std::string& k : c.keys) {
      if (k[0] == '=')
        t.SendText(k.substr(1));
      else if (k[0] == '@')
        t.Click(13, 42);
      else
        t.SendKeys({k});
    }
    EXPECT_TRUE(t.WaitFor(c.result)) << c.name << "\n" << t.AllText();
  }
}

TEST(DialogTerminal, AskStrTakesCyrillicTyping) {
  REQUIRE_TMUX();
  // The first letter typed replaces the preset "old". Backspace then takes one whole Cyrillic
  // letter, Иванов to Ивано, and "ва" makes Иванова. The result is padded to the field's width of
  // 10, hence three blanks.
  TmuxSession t(Tool() + " askstr 'Фамилия:' 10 old");
  ASSERT_TRUE(t.WaitFor("Фамилия: old")) << t.Text();
  t.SendText("Иванов");
  t.SendKeys({"BSpace"});
  t.SendText("ва");
  t.SendKeys({"Enter"});
  EXPECT_TRUE(t.WaitFor("result: 0 [Иванова   ]")) << t.AllText();
}

TEST(DialogTerminal, MainBoxFillsTheScreenButTheLastRow) {
  REQUIRE_TMUX();
  TmuxSession t(Tool() + " mainbox 'Программирование станции' v2.9");
  ASSERT_TRUE(t.WaitFor("Программирование станции")) << t.Text();
  auto lines = t.Lines();
  ASSERT_GE(lines.size(), 24u);
  // The last ten bytes: four of the version and three for each of the two box characters.
  EXPECT_EQ(lines[0].substr(lines[0].size() - 3 * 2 - 4), "v2.9═╗");
  EXPECT_EQ(lines[3].substr(0, 3), "╠");
  EXPECT_EQ(lines[23].substr(0, 3), "╚");
  auto cells = t.Cells();
  EXPECT_EQ(cells[10][40].ch, "░");
  ExpectColors(cells[10][40], 15, 4, "shaded area");
  ExpectColors(cells[2][30], 11, 4, "caption");
  ExpectColors(cells[24][0], 7, 0, "last row");
  // Escape gives 1 here, not 0 as in the choice dialog.
  t.SendKeys({"Escape"});
  EXPECT_TRUE(t.WaitFor("result: 1")) << t.AllText();
}

}  // namespace
