/*
 * Runs the toolkit's pick list on a headless 25 x 80 screen and checks the returned index, the
 * cells drawn and the error code. Keys, clicks and snapshots are queued before RunPickList, which
 * works through them and returns when an item is chosen or the script ends, so a test has to push
 * its whole script before the call. UseHeadless gives each test, and each key case, a fresh
 * screen.
 */
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using kvt::testing::RegionIs;

namespace {

const std::vector<std::string> kItems = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
// Rows 2 to 6 less the two borders leave three rows for five items, so the list has to scroll.
const tw::PickList kList{2, 3, 6, 11, tw::kBorderSingle, 0x70, 0x70, 0x0F, 0};

TEST(PickList, KeysAndScrolling) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int result;
  };
  const Case cases[] = {
      {"Enter on the first", {key::kEnter}, 0},
      {"Down and Up", {key::kDown, key::kDown, key::kUp, key::kEnter}, 1},
      {"Up stops at the top", {key::kUp, key::kEnter}, 0},
      {"End", {key::kEnd, key::kEnter}, 4},
      {"PgDn by a page of three rows", {key::kPgDn, key::kEnter}, 3},
      {"letter goes to the next item with it", {'d', key::kEnter}, 3},
      {"the same letter again goes on", {'e', 'E', key::kEnter}, 4},
      {"Esc leaves (the script ends)", {key::kDown}, -1},
  };
  for (const Case& c : cases) {
    tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
    for (uint16_t k : c.keys) h.PushKey(k);
    EXPECT_EQ(tw::RunPickList(kList, kItems), c.result) << c.name;
    EXPECT_EQ(tw::WindowCount(), 0) << c.name;
    EXPECT_EQ(tw::CurrentScreen(), tw::CellScreen(25, 80)) << "screen restored: " << c.name;
  }
  // Sees the code of the last case only, so the case ending without Enter has to stay last.
  EXPECT_EQ(tw::ErrorCode(), tw::err::kEsc);
}

TEST(PickList, ShowsAPageWithTheBar) {
  tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
  h.PushSnapshot();
  // Three Downs reach index 3, one past the page, so the second snapshot shows items 1 to 3.
  h.PushKeys({key::kDown, key::kDown, key::kDown});
  h.PushSnapshot();
  h.PushKey(key::kEnter);
  EXPECT_EQ(tw::RunPickList(kList, kItems), 3);
  const kvt::testing::AttrLegend legend = {{'w', 0x70}, {'B', 0x0F}};
  EXPECT_TRUE(RegionIs(h.Snapshots()[0], 2, 3, {"┌───────┐", "│ Alpha │", "│ Beta  │", "│ Gamma │", "└───────┘"},
                       {"wwwwwwwww", "wBBBBBBBw", "wwwwwwwww", "wwwwwwwww", "wwwwwwwww"}, legend));
  EXPECT_TRUE(RegionIs(h.Snapshots()[1], 3, 3, {"│ Beta  │", "│ Gamma │", "│ Delta │"},
                       {"wwwwwwwww", "wwwwwwwww", "wBBBBBBBw"}, legend));
}

TEST(PickList, ClickChoosesAndBadLists) {
  tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
  h.PushClick(5, 6);  // third row of the list
  EXPECT_EQ(tw::RunPickList(kList, kItems), 2);
  EXPECT_EQ(tw::RunPickList(kList, {}), -1);
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNoItems);
  tw::PickList off = kList;
  off.bottom = 30;
  EXPECT_EQ(tw::RunPickList(off, kItems), -1);
  EXPECT_EQ(tw::ErrorCode(), tw::err::kCoords);
}

}  // namespace
