/*
 * Draws windows, titles, lines and shadows into the toolkit's virtual screen and compares the
 * cells, as characters and as attributes, with pictures written in the tests. Windows form a
 * stack: text and lines are placed by positions inside the window opened last, closing it brings
 * back the cells under it, and a failing call returns false or 0 and leaves the reason in
 * ErrorCode. The fixture starts a 25 x 80 headless screen before a test and ends it afterwards.
 * CurrentScreen has a drawing at once, while the headless screen's Shown copy follows on Refresh.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
using kvt::testing::RegionIs;

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { screen = &tw::UseHeadless(25, 80); }
  void TearDown() override { tw::EndScreen(); }
  // Returns a reference to the live screen, so a state to compare with later has to be copied.
  const tw::CellScreen& S() { return tw::CurrentScreen(); }
  tw::HeadlessScreen* screen = nullptr;
};

// Some text under the windows, so that restoring can be seen.
void Background() {
  // Each row has its own letter, a for row 0 to y for row 24, so a cell restored from the wrong
  // row shows up.
  for (int r = 0; r < 25; ++r) tw::ScreenPrint(r, 0, std::string(80, static_cast<char>('a' + r % 26)), 0x07);
}

TEST_F(WindowTest, BorderStylesTitlesAndText) {
  struct Case {
    int style;
    int titlePos;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {tw::kBorderSingle, tw::kTitleLeft, {"┌[T]─────┐", "│ hello  │", "└─bottom─┘"}},
      {tw::kBorderDouble, tw::kTitleCentre, {"╔══[T]═══╗", "║ hello  ║", "╚═bottom═╝"}},
      {2, tw::kTitleRight, {"╓─────[T]╖", "║ hello  ║", "╙─bottom─╜"}},
      {3, tw::kTitleRight, {"╒═════[T]╕", "│ hello  │", "╘═bottom═╛"}},
  };
  for (const Case& c : cases) {
    // Three rows by ten columns leave one row of eight cells inside. The title of three characters
    // starts after 0 cells at the left, (8 - 3) / 2 = 2 in the centre and 8 - 3 = 5 at the right.
    ASSERT_NE(tw::OpenWindow(5, 10, 7, 19, c.style, 0x1F, 0x1E), 0);
    EXPECT_TRUE(tw::SetTitle("[T]", c.titlePos, 0x1A));
    EXPECT_TRUE(tw::PrintAt(0, 1, "hello", 0x1E));
    EXPECT_TRUE(tw::BorderText(tw::Edge::Bottom, 2, "bottom", 0x1F));
    EXPECT_TRUE(RegionIs(S(), 5, 10, c.rows)) << "style " << c.style;
    EXPECT_TRUE(tw::CloseWindow());
  }
  ASSERT_NE(tw::OpenWindow(5, 10, 7, 19, tw::kBorderSingle, 0x1F, 0x1E), 0);
  tw::SetTitle("[T]", tw::kTitleCentre, 0x1A);
  EXPECT_TRUE(
      RegionIs(S(), 5, 10, {}, {"bbbTTTbbbb", "bwwwwwwwwb", "bbbbbbbbbb"}, {{'b', 0x1F}, {'w', 0x1E}, {'T', 0x1A}}));
}

TEST_F(WindowTest, CloseRestoresWhatTheWindowAndItsShadowCovered) {
  Background();
  tw::SetCursor(3, 4);
  tw::CellScreen before = S();
  ASSERT_NE(tw::OpenWindow(2, 2, 5, 8, tw::kBorderDouble, 0x4F, 0x4E), 0);
  ASSERT_TRUE(tw::ShadowWindow());
  // Overlaps the first window and its shadow, so closing it has to bring both back before the
  // first one can restore the background.
  ASSERT_NE(tw::OpenWindow(4, 6, 8, 12, tw::kBorderSingle, 0x1F, 0x1F), 0);
  ASSERT_TRUE(tw::ShadowWindow());
  tw::SetCursor(10, 10);
  EXPECT_EQ(tw::WindowCount(), 2);
  // Shadow: two columns right (from the second row) and one row below (from the third column), characters kept.
  EXPECT_TRUE(
      RegionIs(S(), 1, 0,
               {"bbbbbbbbbbbbbbbbb", "cc╔═════╗cccccccc", "dd║     ║dddddddd", "ee║   ┌─────┐eeee", "ff╚═══│     │ffff",
                "gggggg│     │gggg", "hhhhhh│     │hhhh", "iiiiii└─────┘iiii", "jjjjjjjjjjjjjjjjj"},
               {".................", "..bbbbbbb........", "..bwwwwwbSS......", "..bwwwWWWWWWW....", "..bbbbWWWWWWWSS..",
                "....SSWWWWWWWSS..", "......WWWWWWWSS..", "......WWWWWWWSS..", "........SSSSSSS.."},
               {{'.', 0x07}, {'b', 0x4F}, {'w', 0x4E}, {'W', 0x1F}, {'S', 0x08}}));
  tw::CloseWindow();
  tw::CloseWindow();
  EXPECT_EQ(S(), before);
  EXPECT_EQ(S().CursorRow(), 3);
  EXPECT_EQ(S().CursorCol(), 4);
  EXPECT_FALSE(tw::CloseWindow());
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNoWindow);
}

// The window ends at row 24 and column 79, so its shadow would fall on row 25 and columns 80 and
// 81, all off the screen.
TEST_F(WindowTest, ShadowAtTheScreenEdgeIsCut) {
  ASSERT_NE(tw::OpenWindow(20, 70, 24, 79, tw::kBorderSingle, 0x1F, 0x1F), 0);
  EXPECT_TRUE(tw::ShadowWindow());
  tw::CloseWindow();
  EXPECT_EQ(S(), tw::CellScreen(25, 80)) << "blank screen with attribute 7 restored";
}

TEST_F(WindowTest, LinesJoinBordersAndEachOther) {
  ASSERT_NE(tw::OpenWindow(0, 0, 5, 9, tw::kBorderDouble, 0x1F, 0x1F), 0);
  // Inside column 3 is screen column 4. This line comes first, so the two lines across have to
  // turn its cells into crossings: ╪ for the double one and ┼ for the single one.
  EXPECT_TRUE(tw::VerticalLine(3, -1, 4, 0, 0x1F));  // single vertical from the top border to the bottom one
  EXPECT_TRUE(tw::HorizontalLine(1, 1, 0x1F));       // double across
  EXPECT_TRUE(tw::HorizontalLine(3, 0, 0x1F));       // single across
  EXPECT_TRUE(
      RegionIs(S(), 0, 0, {"╔═══╤════╗", "║   │    ║", "╠═══╪════╣", "║   │    ║", "╟───┼────╢", "╚═══╧════╝"}));
}

TEST_F(WindowTest, DrawingInsideTheWindowAndErrors) {
  ASSERT_NE(tw::OpenWindow(0, 0, 4, 11, tw::kBorderSingle, 0x07, 0x07), 0);
  // The inside is 10 cells wide, so from column 6 on there is room for 4 characters.
  EXPECT_TRUE(tw::PrintAt(0, 6, "overflow", 0x07));  // cut at the border
  // (10 - 3) / 2 puts the text at inside column 3, screen column 4, where the attribute is checked
  // below.
  EXPECT_TRUE(tw::CenterLine(1, "mid", 0x70));
  EXPECT_TRUE(tw::FillRect(2, 0, 2, 9, static_cast<uint8_t>(176), 0x07));
  EXPECT_TRUE(RegionIs(S(), 0, 0, {"┌──────────┐", "│      over│", "│   mid    │", "│░░░░░░░░░░│", "└──────────┘"}));
  EXPECT_EQ(S().At(2, 4).attr, 0x70);

  struct Bad {
    const char* what;
    std::function<bool()> call;
    int code;
  };
  const Bad bad[] = {
      {"print below the inside", [] { return tw::PrintAt(3, 0, "x", 7); }, tw::err::kCoords},
      {"print right of the inside", [] { return tw::PrintAt(0, 10, "x", 7); }, tw::err::kCoords},
      {"fill past the bottom", [] { return tw::FillRect(0, 0, 3, 0, ' ', 7); }, tw::err::kCoords},
      {"cursor above", [] { return tw::SetWindowCursor(-1, 0); }, tw::err::kCoords},
      {"window off the screen", [] { return tw::OpenWindow(20, 70, 25, 79, 0, 7, 7) != 0; }, tw::err::kCoords},
      {"bordered window of one cell", [] { return tw::OpenWindow(2, 2, 2, 2, 0, 7, 7) != 0; }, tw::err::kCoords},
      {"unknown border style", [] { return tw::OpenWindow(2, 2, 4, 4, 7, 7, 7) != 0; }, tw::err::kBoxType},
      {"line of no style", [] { return tw::HorizontalLine(0, 5, 7); }, tw::err::kBoxType},
  };
  for (const Bad& b : bad) {
    // Clears the code so that one left by the case before cannot satisfy this one.
    tw::SetErrorCode(0);
    EXPECT_FALSE(b.call()) << b.what;
    EXPECT_EQ(tw::ErrorCode(), b.code) << b.what;
  }
  EXPECT_EQ(tw::WindowCount(), 1);
  EXPECT_TRUE(tw::PrintAt(0, 0, "ok", 7));
  // Success has cleared the code left by the last failing case.
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNone);

  ASSERT_NE(tw::OpenWindow(10, 10, 12, 20, tw::kBorderNone, 0x30, 0x30), 0);
  EXPECT_FALSE(tw::SetTitle("x", tw::kTitleLeft, 7));
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNoBorder);
  // Without a border, inside position 0, 0 is the window's own corner at 10, 10.
  EXPECT_TRUE(tw::PrintAt(0, 0, "edge", 0x30));
  EXPECT_EQ(S().Text(10, 10, 4), "edge");
  tw::CloseAllWindows();
  EXPECT_EQ(tw::ActiveWindow(), 0);
  EXPECT_FALSE(tw::PrintAt(0, 0, "x", 7));
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNoWindow);
}

TEST(ScreenLifecycle, HeadlessStartsAndEnds) {
  tw::HeadlessScreen& h = tw::UseHeadless(30, 100);
  EXPECT_TRUE(tw::ScreenActive());
  EXPECT_EQ(tw::ScreenRows(), 30);
  EXPECT_EQ(tw::ScreenCols(), 100);
  ASSERT_NE(tw::OpenWindow(1, 1, 3, 10, 0, 0x1F, 0x1F), 0);
  // 0xDA is the corner ┌ in CP866, and 1, 1 is the window's top left cell.
  EXPECT_NE(h.Shown().At(1, 1).ch, 0xDA) << "drawing alone changes only the virtual screen";
  tw::Refresh();
  EXPECT_EQ(h.Shown().At(1, 1).ch, 0xDA) << "Refresh shows it";
  tw::EndScreen();
  EXPECT_FALSE(tw::ScreenActive());
  EXPECT_EQ(tw::WindowCount(), 0);
  EXPECT_EQ(h.Shown().At(1, 1).ch, ' ') << "ending closes the windows";
  tw::EndScreen();  // again: nothing happens
  EXPECT_TRUE(tw::StartScreen()) << "a headless session starts again on demand";
  tw::EndScreen();
}

}  // namespace
