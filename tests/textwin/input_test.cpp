#include <gtest/gtest.h>

#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using Kind = tw::MouseEvent::Kind;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { h = &tw::UseHeadless(25, 80); }
  void TearDown() override { tw::EndScreen(); }
  void Press(unsigned button, int row = 3, int col = 4) { h->PushMouse({Kind::Press, button, row, col}); }
  void Release(unsigned button, int row = 3, int col = 4) { h->PushMouse({Kind::Release, button, row, col}); }
  void Wheel(Kind k) { h->PushMouse({k, 0, 0, 0}); }
  tw::HeadlessScreen* h = nullptr;
};

TEST_F(InputTest, GetKeyTakesMouseButtonsAsKeysByLevel) {
  struct Case {
    int level;
    std::vector<uint16_t> keys;  // what GetKey gives for: left click, right click, wheel up, wheel down, 'x'
  };
  const Case cases[] = {
      {0, {'x'}},
      {tw::kMousePointer, {key::kUp, key::kDown, 'x'}},
      {tw::kMouseKeys, {key::kEnter, key::kEsc, key::kUp, key::kDown, 'x'}},
      {tw::kMouseKeys | tw::kMousePointer, {key::kEnter, key::kEsc, key::kUp, key::kDown, 'x'}},
  };
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    tw::SetMouseLevel(c.level);
    Press(tw::kMouseLeft);
    Release(tw::kMouseLeft);
    Press(tw::kMouseRight);
    Release(tw::kMouseRight);
    Wheel(Kind::WheelUp);
    Wheel(Kind::WheelDown);
    h->PushKey('x');
    std::vector<uint16_t> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(tw::GetKey());
    EXPECT_EQ(got, c.keys) << "level " << c.level;
    EXPECT_EQ(h->Pending(), 0u) << "level " << c.level;
  }
}

TEST_F(InputTest, WaitKeyEndsOnAnyButton) {
  tw::SetMouseLevel(0);
  Wheel(Kind::WheelUp);
  Release(tw::kMouseLeft);
  Press(tw::kMouseRight);
  Press(tw::kMouseMiddle);
  EXPECT_EQ(tw::WaitKey(), key::kEsc);
  EXPECT_EQ(tw::WaitKey(), key::kEnter);
  EXPECT_EQ(tw::WaitKey(), key::kEsc) << "an empty script ends the wait as Esc";
  EXPECT_EQ(h->ExhaustedReads(), 1);
}

TEST_F(InputTest, StuffedKeysComeFirst) {
  h->PushKey('b');
  tw::StuffKey('a');
  EXPECT_TRUE(tw::KeyReady());
  EXPECT_EQ(tw::GetKey(), 'a');
  EXPECT_TRUE(tw::KeyReady());
  EXPECT_EQ(tw::GetKey(), 'b');
  EXPECT_FALSE(tw::KeyReady());
  EXPECT_EQ(h->ExhaustedReads(), 0) << "looking is not waiting";
}

TEST_F(InputTest, MouseStateForProgramsThatReadTheMouseThemselves) {
  tw::SetMouseLevel(tw::kMouseKeys | tw::kMousePointer);
  Press(tw::kMouseLeft, 7, 9);
  h->PushKey('k');
  Release(tw::kMouseLeft, 7, 10);
  tw::MouseStatus m = tw::ReadMouse();
  EXPECT_TRUE(m.present);
  EXPECT_EQ(m.down, 0u) << "pressed and released";
  EXPECT_EQ(m.presses[0], 1);
  EXPECT_EQ(m.releases[0], 1) << "everything that had arrived is taken";
  EXPECT_EQ(m.row, 7);
  EXPECT_EQ(m.col, 10);
  EXPECT_TRUE(tw::KeyReady()) << "the key between stays";
  EXPECT_EQ(tw::GetKey(), 'k');
  tw::ClearMouseCounts();
  EXPECT_EQ(tw::ReadMouse().presses[0], 0);
}

TEST_F(InputTest, WaitForTheButtonToBeReleased) {
  Press(tw::kMouseLeft);
  EXPECT_EQ(tw::ReadMouse().down, tw::kMouseLeft);
  h->PushKey('k');
  Release(tw::kMouseLeft);
  h->PushKey('z');
  EXPECT_TRUE(tw::WaitMouseRelease(tw::kMouseLeft, 1000));
  EXPECT_EQ(tw::ReadMouse().down, 0u);
  EXPECT_EQ(tw::GetKey(), 'k');
  EXPECT_EQ(tw::GetKey(), 'z');
}

TEST_F(InputTest, WaitInputNeverStallsOnAnEmptyScript) {
  EXPECT_TRUE(tw::WaitInput(100));
  EXPECT_EQ(tw::GetKey(), key::kEsc);
}

}  // namespace
