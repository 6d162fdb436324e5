/*
 * Drives RunMenu with scripted keys and clicks inside a bordered window and checks the tag it
 * returns. One sample menu of four items, the second unselectable, serves all the tests, which
 * change only what they need. A returned tag goes with error code 0, while -1 goes with a code
 * that tells Esc from a bad definition. Snapshots queued between keys show how the highlight bar
 * is drawn.
 */
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using kvt::testing::RegionIs;

namespace {

// In order: item text, quick key, unselectable item and highlight bar; kLegend gives each a letter
// for the pictures below.
constexpr tw::MenuAttrs kAttrs{0x1F, 0x1E, 0x17, 0x70};
const kvt::testing::AttrLegend kLegend = {{'.', 0x1F}, {'q', 0x1E}, {'n', 0x17}, {'B', 0x70}};

// Tags run from 1 to 4, so the result 3 means "Quit". "Save" cannot be selected, which lets the
// tests see it being skipped.
tw::Menu SampleMenu(tw::MenuLayout layout = tw::MenuLayout::Vertical) {
  tw::Menu m;
  bool v = layout == tw::MenuLayout::Vertical;
  // Vertical items take rows 0 to 3 at column 1; horizontal ones share row 0 at columns 1, 8, 15
  // and 22.
  auto at = [&](int i) { return v ? std::pair{i, 1} : std::pair{0, 1 + 7 * i}; };
  const char* texts[] = {"Open", "Save", "Quit", "Выход"};
  const char* quick = "OSQВ";
  // Converted first so that index i picks one whole key: the Cyrillic В takes two bytes in UTF-8.
  std::string quickCp = kvt::text::FromUtf8(quick);
  for (int i = 0; i < 4; ++i) {
    tw::MenuItem it;
    std::tie(it.row, it.col) = at(i);
    it.text = kvt::text::FromUtf8(texts[i]);
    it.quick = static_cast<uint8_t>(quickCp[i]);
    it.tag = i + 1;
    it.flags = i == 1 ? tw::kItemNoSelect : 0;
    m.items.push_back(it);
  }
  m.firstTag = 1;
  m.layout = layout;
  m.attrs = kAttrs;
  return m;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = &tw::UseHeadless(25, 80);
    // The corners are (5,10) and (10,40), so item position (0,1) is screen row 6, column 12, and
    // there is room for four rows.
    ASSERT_NE(tw::OpenWindow(5, 10, 10, 40, tw::kBorderSingle, 0x1F, 0x1F), 0);
  }
  void TearDown() override { tw::EndScreen(); }
  tw::HeadlessScreen* h = nullptr;
};

TEST_F(MenuTest, KeysChooseAnItem) {
  using L = tw::MenuLayout;
  struct Case {
    const char* name;
    L layout;
    int firstTag;
    std::vector<uint16_t> keys;
    int tag;
  };
  const Case cases[] = {
      {"Enter on the first", L::Vertical, 1, {key::kEnter}, 1},
      {"Down skips the unselectable item", L::Vertical, 1, {key::kDown, key::kEnter}, 3},
      {"Up wraps round", L::Vertical, 1, {key::kUp, key::kEnter}, 4},
      {"End and Home", L::Vertical, 1, {key::kEnd, key::kEnter}, 4},
      {"quick key in any case", L::Vertical, 1, {'q'}, 3},
      {"Cyrillic quick key", L::Vertical, 1, {tw::KeyForChar(0xA2)}, 4},  // в
      {"quick key of an unselectable item does nothing", L::Vertical, 1, {'s', 'x', key::kEnter}, 1},
      {"first highlighted tag", L::Vertical, 3, {key::kEnter}, 3},
      {"unselectable first tag falls back to the first item", L::Vertical, 2, {key::kEnter}, 1},
      {"horizontal: Right moves", L::Horizontal, 1, {key::kRight, key::kEnter}, 3},
      {"horizontal: Down does not", L::Horizontal, 1, {key::kDown, key::kEnter}, 1},
      {"vertical: Right does not", L::Vertical, 1, {key::kRight, key::kEnter}, 1},
  };
  // Keys without effect, such as the quick key of "Save" or an arrow across the layout, are
  // consumed and leave the bar where it was, so the closing Enter shows its position.
  for (const Case& c : cases) {
    tw::Menu m = SampleMenu(c.layout);
    m.firstTag = c.firstTag;
    for (uint16_t k : c.keys) h->PushKey(k);
    EXPECT_EQ(tw::RunMenu(m), c.tag) << c.name;
    EXPECT_EQ(tw::ErrorCode(), 0) << c.name;
    EXPECT_EQ(h->Pending(), 0u) << c.name;
  }
}

TEST_F(MenuTest, EscLeavesWithErrorOne) {
  h->PushKeys({key::kDown, key::kEsc});
  EXPECT_EQ(tw::RunMenu(SampleMenu()), -1);
  EXPECT_EQ(tw::ErrorCode(), tw::err::kEsc);
}

TEST_F(MenuTest, AttributesOfTextQuickKeyUnselectableAndBar) {
  h->PushSnapshot();
  h->PushKey(key::kDown);
  h->PushSnapshot();
  // The script ends after the second snapshot, and the empty script then closes the menu like Esc.
  tw::RunMenu(SampleMenu());
  ASSERT_EQ(h->Snapshots().size(), 2u);
  // The bar is as long as the item's own text, four cells for "Open", and also covers its quick
  // letter. An unselectable item shows no quick letter.
  EXPECT_TRUE(RegionIs(h->Snapshots()[0], 6, 12, {"Open ", "Save ", "Quit ", "Выход"},
                       {"BBBB.", "nnnn.", "q....", "q...."}, kLegend));
  EXPECT_TRUE(RegionIs(h->Snapshots()[1], 6, 12, {}, {"q....", "nnnn.", "BBBB.", "q...."}, kLegend));
  EXPECT_FALSE(h->Snapshots()[0].CursorVisible());
  EXPECT_TRUE(tw::CursorVisible()) << "the cursor comes back";
}

TEST_F(MenuTest, ActionsRunAndTheEndFlag) {
  tw::Menu m = SampleMenu();
  int runs = 0;
  m.items[0].action = [&] { ++runs; };      // stays in the menu
  m.items[2].action = [&] { runs += 10; };  // ends it: flag 16
  m.items[2].flags = tw::kItemEndsMenu;
  h->PushKeys({key::kEnter, key::kEnter, key::kDown, key::kEnter});
  // Two runs of the first action add 2 and the last adds 10, giving 12. Only the item with the end
  // flag returns its tag; the other action leaves the menu open with the bar in place.
  EXPECT_EQ(tw::RunMenu(m), 3);
  EXPECT_EQ(runs, 12);
}

TEST_F(MenuTest, MouseClickChoosesAnItem) {
  tw::Menu m = SampleMenu();
  // Row 8 is the third item and column 13 its second letter, so a click anywhere on the text
  // counts.
  h->PushClick(8, 13);  // "Quit"
  EXPECT_EQ(tw::RunMenu(m), 3);
  h->PushClick(7, 13);  // "Save" cannot be chosen
  h->PushClick(7, 30);  // beside the items
  h->PushKey(key::kEnter);
  // Both clicks are used up without moving the bar, so Enter takes the first item.
  EXPECT_EQ(tw::RunMenu(m), 1);
  tw::SetMouseLevel(0);
  h->PushClick(8, 13);
  h->PushKey(key::kEnter);
  EXPECT_EQ(tw::RunMenu(m), 1) << "no pointer at mouse level 0";
}

TEST_F(MenuTest, BadDefinitions) {
  struct Case {
    const char* name;
    std::function<void(tw::Menu&)> change;
    int code;
  };
  // The inside of the window has rows 0 to 3, so an item on row 4 would fall on the bottom border.
  const Case cases[] = {
      {"no items", [](tw::Menu& m) { m.items.clear(); }, tw::err::kNoItems},
      {"nothing selectable",
       [](tw::Menu& m) {
         for (auto& it : m.items) it.flags = tw::kItemNoSelect;
       },
       tw::err::kNoSelectable},
      {"item outside the window", [](tw::Menu& m) { m.items[3].row = 4; }, tw::err::kCoords},
  };
  for (const Case& c : cases) {
    tw::Menu m = SampleMenu();
    c.change(m);
    EXPECT_EQ(tw::RunMenu(m), -1) << c.name;
    EXPECT_EQ(tw::ErrorCode(), c.code) << c.name;
  }
  // Closes the window opened by SetUp, since a menu is placed inside the current window and needs
  // one.
  tw::CloseWindow();
  EXPECT_EQ(tw::RunMenu(SampleMenu()), -1);
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNoWindow);
}

}  // namespace
