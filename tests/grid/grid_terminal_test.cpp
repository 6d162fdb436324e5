// The table editor in a real terminal (tmux), through the grid_try program.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "support/process.h"
#include "support/tmux_checks.h"

using kvt::testing::TmuxSession;

namespace {

std::string Tool() { return kvt::testing::Bin("grid_try"); }

void Pause() {
  timespec ts{0, 150 * 1000 * 1000};
  nanosleep(&ts, nullptr);
}

// Waits until the pane's row holds the text at the column.
bool WaitAt(TmuxSession& t, int row, int col, const std::string& utf8) {
  for (int i = 0; i < 150; ++i) {
    auto cells = t.Cells();
    if (row < static_cast<int>(cells.size())) {
      std::string got;
      for (std::size_t c = static_cast<std::size_t>(col); c < cells[row].size() && got.size() < utf8.size(); ++c)
        got += cells[row][c].ch;
      if (got == utf8) return true;
    }
    timespec ts{0, 20 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  return false;
}

TEST(GridTerminal, EditByKeysAndMouseThenSave) {
  REQUIRE_TMUX();
  TmuxSession t(Tool());
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Таблица абонентов")) << t.Text();
  t.SendText("Петров");  // typed at once: the first letter opens the editor, the rest is its text
  ASSERT_TRUE(WaitAt(t, 7, 10, "Петров  ")) << t.Text();
  t.SendKeys({"Enter"});
  Pause();
  t.SendKeys({"Right"});
  Pause();
  t.SendText("77");
  ASSERT_TRUE(WaitAt(t, 7, 20, "77 ")) << t.Text();
  t.SendKeys({"Enter"});
  Pause();
  t.Click(9, 33);  // the mark of row 2
  Pause();
  t.SendKeys({"Space"});
  ASSERT_TRUE(WaitAt(t, 9, 33, "1")) << t.Text();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Таблица была изменена :")) << t.Text();
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("result: 1")) << t.AllText();
  EXPECT_EQ(t.WaitExit(), 0);
  const std::string out = t.AllText();
  EXPECT_NE(out.find("1|Петров  |77|0.00| |Заметка|1000.0"), std::string::npos) << out;
  EXPECT_NE(out.find("2|АбонентB|21|0.25|1||1012.5"), std::string::npos) << out;
  EXPECT_NE(out.find("3|АбонентC|22|0.50|1||1025.0"), std::string::npos) << out;
}

TEST(GridTerminal, TooSmallAndResizedWhileOpen) {
  REQUIRE_TMUX();
  TmuxSession::Options small;
  small.cols = 60;
  small.rows = 20;
  TmuxSession t(Tool(), small);
  ASSERT_TRUE(t.WaitFor("Terminal too small")) << t.Text();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor("Таблица абонентов")) << t.Text();
  t.SendKeys({"Down"});
  Pause();
  t.Resize(62, 22);  // one column short of the window and its shadow
  ASSERT_TRUE(t.WaitFor("Terminal too small")) << t.Text();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor("Таблица абонентов")) << t.Text();
  EXPECT_TRUE(WaitAt(t, 8, 6, "  2│АбонентB")) << "redrawn whole\n" << t.Text();
  t.SendKeys({"C-w"});
  ASSERT_TRUE(t.WaitFor("result: 1")) << t.AllText();
  EXPECT_EQ(t.WaitExit(), 0);
}

}  // namespace
