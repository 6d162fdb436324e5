#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
using kvt::testing::RegionIs;

namespace {

// The box as the user should see it: three rows, the text between a blank on either side.
std::vector<std::string> BoxPicture(const std::string& text) {
  // For "Disk full" inner is 9 + 2 = 11, and the whole box with its borders is 13 wide.
  int inner = static_cast<int>(text.size()) + 2;
  std::string top = "┌"_cp + std::string(inner, "─"_cp[0]) + "┐"_cp;
  std::string title = "[ Error ]";
  // Works by column because each CP866 line character is one byte. With inner 11 the title starts
  // at index 2. The text must have at least seven characters, or the nine-character title does not
  // fit between the corners.
  top.replace(1 + (inner - 9) / 2, 9, title);
  std::string bottom = "└"_cp + std::string(inner, "─"_cp[0]) + "┘"_cp;
  std::string mid = "│ "_cp + text + " │"_cp;
  return {kvt::text::ToUtf8(top), kvt::text::ToUtf8(mid), kvt::text::ToUtf8(bottom)};
}

TEST(ErrorBox, PlacementFromTheCursor) {
  struct Case {
    const char* name;
    int cursorRow, cursorCol;
    std::string text;
    int top, left;  // where the box lands
  };
  const Case cases[] = {
      {"two rows below the cursor", 0, 0, "Disk full", 2, 0},
      {"still below on row 20", 20, 5, "Disk full", 22, 5},
      {"four rows above below row 20", 21, 5, "Disk full", 17, 5},
      {"moved left to fit", 10, 75, "Disk full", 12, 67},
      {"as wide as the screen", 3, 40, std::string(76, 'x'), 5, 0},
  };
  // Near the right edge the box slides left: 80 - 13 gives column 67. A text of 76 gives a width
  // of exactly 80, hence column 0.
  for (const Case& c : cases) {
    tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
    tw::SetCursor(c.cursorRow, c.cursorCol);
    h.PushSnapshot();
    h.PushKey('q');
    tw::SetErrorCode(5);
    tw::ErrorBox(c.text.c_str());
    ASSERT_EQ(h.Snapshots().size(), 1u) << c.name;
    const tw::CellScreen& shot = h.Snapshots()[0];
    EXPECT_TRUE(RegionIs(shot, c.top, c.left, BoxPicture(c.text))) << c.name;
    int width = static_cast<int>(c.text.size()) + 4;
    std::string edge(width, 'B'), mid = "B" + std::string(width - 2, 'T') + "B";
    // An empty text list compares attributes only; the blanks beside the text carry the text
    // attribute.
    EXPECT_TRUE(RegionIs(shot, c.top, c.left, {}, {edge, mid, edge}, {{'B', 79}, {'T', 78}})) << c.name;
    EXPECT_EQ(h.Beeps(), 1) << c.name;
    EXPECT_EQ(h.Pending(), 0u) << "the key closed the box: " << c.name;
    tw::CellScreen blank(25, 80);
    blank.SetCursor(c.cursorRow, c.cursorCol);
    EXPECT_EQ(tw::CurrentScreen(), blank) << "screen and cursor restored: " << c.name;
    EXPECT_EQ(tw::ErrorCode(), 5) << "the error shown is kept: " << c.name;
  }
}

TEST(ErrorBox, TextLongerThanTheScreenIsCut) {
  tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
  h.PushSnapshot();
  tw::ErrorBox(std::string(90, 'y').c_str());
  EXPECT_TRUE(RegionIs(h.Snapshots()[0], 2, 0, BoxPicture(std::string(76, 'y'))));
}

TEST(ErrorBox, CyrillicTextAndNoScript) {
  tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
  h.PushSnapshot();
  tw::ErrorBox("Stnserv -- Ошибка в командной строке /n"_cp);
  EXPECT_EQ(h.ExhaustedReads(), 1) << "an empty script ends the wait";
  // The text has 39 characters, plus a border and a blank on either side: 43 cells.
  EXPECT_EQ(kvt::testing::RowUtf8(h.Snapshots()[0], 3, 0, 43), "│ Stnserv -- Ошибка в командной строке /n │");
}

// Reasons stand under the message, a long one wrapped at a blank; the box
// grows to the widest line and moves up to stay on the screen.
TEST(ErrorBox, ReasonsUnderTheMessage) {
  tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
  tw::SetCursor(20, 0);  // the box would start on row 22
  h.PushSnapshot();
  const std::string longReason = std::string(70, 'a') + " " + std::string(20, 'b');
  tw::ErrorBox("Msg", {"first reason", longReason});
  const tw::CellScreen& shot = h.Snapshots()[0];
  const auto row = [&](int r, int width) { return kvt::testing::RowUtf8(shot, r, 0, width); };
  // Four rows of text: the message, the first reason, the long one in two.
  EXPECT_EQ(row(19, 5), "┌────");
  EXPECT_EQ(row(20, 6), "│ Msg ");
  EXPECT_EQ(row(21, 15), "│ first reason ");
  EXPECT_EQ(row(22, 74), "│ " + std::string(70, 'a') + " │");
  EXPECT_EQ(row(23, 23), "│ " + std::string(20, 'b') + " ");
  EXPECT_EQ(row(24, 2), "└─");
}

TEST(ErrorBox, NothingWithoutAScreen) {
  tw::UseTerminal();
  // Tests run without a terminal on standard input and output (ctest): no screen can start.
  if (tw::ScreenAvailable()) GTEST_SKIP() << "running on a terminal";
  tw::ErrorBox("x");
  EXPECT_FALSE(tw::ScreenActive());
}

}  // namespace
