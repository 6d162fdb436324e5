// The terminal back end in a real terminal (tmux): glyphs, colours, keys,
// the mouse and resizing, through the dialog_try program.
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

TEST(Terminal, ErrorBoxGlyphsAndColours) {
  REQUIRE_TMUX();
  TmuxSession t(Tool() + " error 'Stnserv -- Ошибка в командной строке /n'");
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("[ Error ]")) << t.Text();
  // The cursor was at row 5, column 10: the box is on rows 7 to 9.
  auto lines = t.Lines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[8], "          │ Stnserv -- Ошибка в командной строке /n │");
  EXPECT_EQ(lines[7].substr(10, 3), "┌");
  auto cells = t.Cells();
  // Colours here are terminal palette numbers, not text attributes: 15 on 1 is white on red.
  ExpectColors(cells[7][10], 15, 1, "border");
  ExpectColors(cells[7][27], 15, 1, "title");
  ExpectColors(cells[8][12], 11, 1, "text");
  ExpectColors(cells[0][0], 7, 0, "screen");
  // Cells count columns, not bytes: the text starts at 12 and "Stnserv -- " takes 11, so the first
  // Cyrillic letter is at 23.
  EXPECT_EQ(cells[8][23].ch, "О");
  t.SendKeys({"x"});
  EXPECT_TRUE(t.WaitFor("result: closed")) << t.Text();
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(Terminal, EightColourTerminalShowsBrightColoursInBold) {
  REQUIRE_TMUX();
  TmuxSession::Options options;
  options.term = "screen";
  TmuxSession t(Tool() + " error 'Disk full'", options);
  ASSERT_TRUE(t.WaitFor("[ Error ]")) << t.Text();
  auto cells = t.Cells();
  // With eight colours a bright one, 8 to 15, is shown as its number less 8 in bold: 15 gives 7
  // and 11 gives 3.
  ExpectColors(cells[7][10], 7, 1, "border: white is grey in bold");
  EXPECT_TRUE(cells[7][10].bold);
  ExpectColors(cells[8][12], 3, 1, "text: yellow is brown in bold");
  EXPECT_TRUE(cells[8][12].bold);
  EXPECT_FALSE(cells[0][0].bold);
  t.SendKeys({"Enter"});
  EXPECT_EQ(t.WaitExit(), 0);
}

// Each code has the BIOS form, scan code in the high byte and character in the low one: Enter is
// 1C with 0D, F10 is 44 with 00. The tool writes every code over the last one on the same line, so
// the test waits for a code to show before it sends the next key.
TEST(Terminal, KeysArriveAsBiosCodes) {
  REQUIRE_TMUX();
  TmuxSession t(Tool() + " keys");
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Keys")) << t.Text();
  struct Case {
    std::vector<std::string> keys;  // tmux key names, or text typed with a leading '='
    const char* code;
  };
  const Case cases[] = {
      {{"F10"}, "4400"},    {{"Up"}, "4800"},    {{"C-PgUp"}, "8400"}, {{"C-PgDn"}, "7600"},
      {{"C-Home"}, "7700"}, {{"C-End"}, "7500"}, {{"BTab"}, "0F00"},   {{"Tab"}, "0F09"},
      {{"Enter"}, "1C0D"},  {{"C-w"}, "1117"},   {{"Space"}, "3920"},  {{"Escape"}, "011B"},
      {{"=ж"}, "27A6"},     {{"=Q"}, "1051"},    {{"F1"}, "3B00"},     {{"End"}, "4F00"},
  };
  for (const Case& c : cases) {
    if (c.keys[0][0] == '=')
      t.SendText(c.keys[0].substr(1));
    else
      t.SendKeys(c.keys);
    EXPECT_TRUE(t.WaitFor(std::string("key ") + c.code, 3000)) << c.keys[0] << "\n" << t.Text();
    t.SendText("a");  // something else between two equal codes
    // Waiting for this code means the last one is gone from the screen, so the next wait cannot be
    // met by an old one. The a also parts the Escape case from later Escapes, two of which in a
    // row end the tool.
    ASSERT_TRUE(t.WaitFor("key 1E61", 3000));
  }
  // The left button is Enter at this mouse level, the right one Esc.
  t.Click(7, 20, 2);
  EXPECT_TRUE(t.WaitFor("key 011B", 3000)) << t.Text();
  // This Enter comes between the right button's Esc and the Escape keys below; without it the
  // first of those would already be the second Esc in a row and end the tool.
  t.Click(7, 20, 0);
  EXPECT_TRUE(t.WaitFor("key 1C0D", 3000)) << t.Text();
  t.SendKeys({"Escape"});
  t.SendKeys({"Escape"});
  EXPECT_TRUE(t.WaitFor("result: done")) << t.Text();
}

// The keys window covers rows 5..9 and columns 10..50: it needs 51 x 10.
TEST(Terminal, SmallTerminalShowsWhatFitsElseTheSizeNeeded) {
  REQUIRE_TMUX();
  TmuxSession::Options options;
  options.rows = 24;
  TmuxSession t(Tool() + " keys", options);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Keys")) << t.Text();
  EXPECT_EQ(t.Text().find("too small"), std::string::npos) << "80 x 24 holds the window\n" << t.Text();
  t.Resize(51, 10);
  // Types b because the code of a has to stay absent until the last check.
  t.SendText("b");
  EXPECT_TRUE(t.WaitFor("key 3062")) << "the exact size still shows it\n" << t.Text();
  // One column less loses column 50, where the window's right border is.
  t.Resize(50, 10);
  EXPECT_TRUE(t.WaitFor("At least 51 x 10 needed")) << t.Text();
  EXPECT_TRUE(t.WaitFor("Ctrl-C")) << "says how to leave\n" << t.Text();
  t.SendText("a");  // not taken while the window cannot be shown
  t.Resize(80, 24);
  EXPECT_TRUE(t.WaitFor("Keys")) << t.Text();
  EXPECT_TRUE(t.WaitGone("too small")) << t.Text();
  EXPECT_EQ(t.Text().find("key 1E61"), std::string::npos) << t.Text();
  t.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(Terminal, CtrlCEndsTheProgramAndGivesTheTerminalBack) {
  REQUIRE_TMUX();
  TmuxSession::Options options;
  options.cols = 40;
  options.rows = 8;
  // The shell catches SIGINT so that it goes on after the program to report.
  TmuxSession t("trap true INT; " + Tool() +
                    " keys; echo status $?; stty -a | tr ' ' '\\n' | grep -x -e -icanon -e icanon -e -echo -e echo",
                options);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Terminal too small: 40 x 8")) << t.Text();
  t.SendKeys({"C-c"});
  ASSERT_TRUE(t.WaitFor("status")) << t.AllText();
  ASSERT_TRUE(t.WaitFor("echo")) << t.AllText();
  // The added newline lets the first line match too. Whole lines are compared because a search for
  // echo alone would also find -echo, the state that must not be left behind.
  const std::string all = "\n" + t.AllText();
  auto has = [&](const std::string& line) { return all.find("\n" + line + "\n") != std::string::npos; };
  // A shell reports 128 plus the signal number, and SIGINT is 2.
  EXPECT_TRUE(has("status 130")) << "ended as SIGINT ends a program\n" << all;
  EXPECT_TRUE(has("icanon")) << "line editing is back\n" << all;
  EXPECT_TRUE(has("echo")) << "echo is back\n" << all;
}

// Each block starts its own session, as the tool exits after one choice.
TEST(Terminal, MenuByKeysAndByMouse) {
  REQUIRE_TMUX();
  {
    TmuxSession t(Tool() + " menu");
    ASSERT_TRUE(t.Started()) << t.Error();
    ASSERT_TRUE(t.WaitFor(" Выход ")) << t.Text();
    // Items one a row from row 5, column 23, on cyan: the bar (white on blue)
    // on the first one, quick keys light blue, the unselectable item grey.
    auto cells = t.Cells();
    // The menu window starts at row 3, column 20; its border and the item's position 1, 2 put the
    // first item at 5, 23. Attribute 1F, white on blue, reads here as 15 on 4 because the terminal
    // numbers blue 4 and cyan 6.
    ExpectColors(cells[5][23], 15, 4, "bar");
    ExpectColors(cells[6][24], 7, 6, "unselectable");
    ExpectColors(cells[7][24], 12, 6, "quick key");
    ExpectColors(cells[7][25], 4, 6, "text");
    t.SendKeys({"Down"});  // skips the unselectable item
    // The redraw comes some time after the key, so the test polls until the bar's background is on
    // row 7.
    cells = t.WaitCells([](const auto& c) { return c.size() > 7 && c[7].size() > 23 && c[7][23].bg == 4; });
    ExpectColors(cells[7][23], 15, 4, "bar moved");
    ExpectColors(cells[5][24], 12, 6, "first item's quick key");
    t.SendKeys({"Enter"});
    EXPECT_TRUE(t.WaitFor("result: tag 12 error 0")) << t.AllText();
  }
  {
    TmuxSession t(Tool() + " menu");
    ASSERT_TRUE(t.WaitFor(" Выход ")) << t.Text();
    t.Click(8, 25);
    EXPECT_TRUE(t.WaitFor("result: tag 13 error 0")) << t.AllText();
  }
  {
    TmuxSession t(Tool() + " menu");
    ASSERT_TRUE(t.WaitFor(" Выход ")) << t.Text();
    t.SendText("с");  // quick key of " Станция " typed in Russian
    EXPECT_TRUE(t.WaitFor("result: tag 12 error 0")) << t.AllText();
  }
  {
    TmuxSession t(Tool() + " menu");
    ASSERT_TRUE(t.WaitFor(" Выход ")) << t.Text();
    t.SendKeys({"Escape"});
    EXPECT_TRUE(t.WaitFor("result: tag -1 error 1")) << t.AllText();
  }
}

TEST(Terminal, FormByKeysWithACheckThatRefuses) {
  REQUIRE_TMUX();
  TmuxSession t(Tool() + " form");
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Число:")) << t.Text();
  auto cells = t.Cells();
  // Window corner 5, 10, the border and field position 1, 10 add up to 7, 21.
  ExpectColors(cells[7][21], 9, 4, "field being edited");
  ExpectColors(cells[8][21], 15, 4, "other field");
  t.SendText("ivanov");
  t.SendKeys({"Enter"});
  t.SendText("300");
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Число больше 255")) << t.Text();
  t.SendKeys({"Space"});
  ASSERT_TRUE(t.WaitGone("[ Error ]")) << t.Text();
  t.SendKeys({"Home"});
  // Typed from Home over 300: the blank replaces the last 0 and leaves "25 ", which the check
  // reads as 25.
  t.SendText("25 ");
  t.SendKeys({"Enter"});
  EXPECT_TRUE(t.WaitFor("result: 0 name=[IVANOV    ] number=[25 ]")) << t.AllText();
}

TEST(Terminal, PickList) {
  REQUIRE_TMUX();
  TmuxSession t(Tool() + " pick COM1 COM2 COM3");
  ASSERT_TRUE(t.WaitFor("COM3")) << t.Text();
  t.SendKeys({"Down"});
  t.SendKeys({"Down"});
  t.SendKeys({"Up"});
  // 0 + 1 + 1 - 1 leaves the bar on index 1, COM2.
  t.SendKeys({"Enter"});
  EXPECT_TRUE(t.WaitFor("result: 1")) << t.AllText();
}

}  // namespace
