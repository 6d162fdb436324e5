// The table editor in a real terminal (tmux), through the grid_try program.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/tmux_checks.h"

using kvt::testing::TmuxSession;

namespace {

std::string Tool() { return kvt::testing::Bin("grid_try"); }

TEST(GridTerminal, EditByKeysAndMouseThenSave) {
  REQUIRE_TMUX();
  TmuxSession t(Tool());
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Таблица абонентов")) << t.Text();
  t.SendText("Петров");  // typed at once: the first letter opens the editor, the rest is its text
  ASSERT_TRUE(t.WaitAt(7, 10, "Петров  ")) << t.Text();
  // Keys typed ahead are each read in turn: the editor's end, the move and
  // the next cell's text go at once.
  t.SendKeys({"Enter", "Right"});
  t.SendText("77");
  ASSERT_TRUE(t.WaitAt(7, 20, "77 ")) << t.Text();
  t.SendKeys({"Enter"});
  t.Click(9, 33);  // the mark of row 2
  t.SendKeys({"Space"});
  ASSERT_TRUE(t.WaitAt(9, 33, "1")) << t.Text();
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
  ASSERT_TRUE(t.WaitCursor(8, 10)) << t.Text();
  t.Resize(62, 22);  // one column short of the window and its shadow
  ASSERT_TRUE(t.WaitFor("Terminal too small")) << t.Text();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor("Таблица абонентов")) << t.Text();
  EXPECT_TRUE(t.WaitAt(8, 6, "  2│АбонентB")) << "redrawn whole\n" << t.Text();
  t.SendKeys({"C-w"});
  ASSERT_TRUE(t.WaitFor("result: 1")) << t.AllText();
  EXPECT_EQ(t.WaitExit(), 0);
}

}  // namespace
