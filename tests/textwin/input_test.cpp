/*
 * Tests how keys and mouse events leave one shared input queue through the different read calls.
 * GetKey and WaitKey turn mouse events into keys, WaitEvent passes them on unchanged, and
 * ReadMouse collects them into a state with counts. Events are scripted before the call that
 * consumes them, and an exhausted script answers as Esc or Exhausted so that no test blocks. The
 * later tests cover when drawing is presented and how repeated polling is slowed or stopped.
 */
#include <gtest/gtest.h>

#include "clock/fake_clock.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using Kind = tw::MouseEvent::Kind;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { h = &tw::UseHeadless(25, 80); }
  void TearDown() override { tw::EndScreen(); }
  // These helpers only append to the script; nothing happens until a toolkit call reads it.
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
  // With level 0 every mouse event is dropped, the pointer level alone lets only the wheel
  // through, and the keys level adds the buttons. Releases give no key at any of these levels.
  const Case cases[] = {
      {0, {'x'}},
      {tw::kMousePointer, {key::kUp, key::kDown, 'x'}},
      {tw::kMouseKeys, {key::kEnter, key::kEsc, key::kUp, key::kDown, 'x'}},
      {tw::kMouseKeys | tw::kMousePointer, {key::kEnter, key::kEsc, key::kUp, key::kDown, 'x'}},
  };
  for (const Case& c : cases) {
    // A new headless screen per case starts with an empty script, and h must follow it.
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
    // Events that gave no key must still have been consumed on the way to 'x'.
    EXPECT_EQ(h->Pending(), 0u) << "level " << c.level;
  }
}

TEST_F(InputTest, WaitKeyEndsOnAnyButton) {
  // Buttons end WaitKey even at level 0, where GetKey ignores them. The wheel step and the release
  // are passed over, the right button counts as Esc and the middle one as Enter.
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

TEST_F(InputTest, OnlyAWaitForAKeyDropsKeysTypedAhead) {
  h->SetTypeAhead(true);
  h->PushKeys({'a', 'b'});
  // The call splits the script: keys before it count as already typed when the wait starts, and
  // keys after it do not. Without it 'c' would be typed ahead as well.
  h->PushCall([] {});  // 'c' comes after the question is shown
  h->PushKey('c');
  EXPECT_EQ(tw::GetKey(), 'a');
  EXPECT_EQ(tw::WaitKey(), 'c') << "'b' was typed before the wait";
  EXPECT_EQ(h->DroppedKeys(), 1);
}

TEST_F(InputTest, StuffedKeysComeFirst) {
  h->PushKey('b');
  // A stuffed key overtakes 'b', although 'b' was queued earlier.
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
  // One read takes both mouse events and steps over the key between them. The position is that of
  // the last event, the release at column 10.
  tw::MouseStatus m = tw::ReadMouse();
  EXPECT_TRUE(m.present);
  EXPECT_EQ(m.down, 0u) << "pressed and released";
  EXPECT_EQ(m.presses[0], 1);
  EXPECT_EQ(m.releases[0], 1) << "everything that had arrived is taken";
  EXPECT_EQ(m.row, 7);
  EXPECT_EQ(m.col, 10);
  EXPECT_TRUE(tw::KeyReady()) << "the key between stays";
  EXPECT_EQ(tw::GetKey(), 'k');
  // Reading does not reset the counts; they grow until cleared.
  tw::ClearMouseCounts();
  EXPECT_EQ(tw::ReadMouse().presses[0], 0);
}

TEST_F(InputTest, WaitForTheButtonToBeReleased) {
  Press(tw::kMouseLeft);
  // Read before the release is queued, so the button is seen as held.
  EXPECT_EQ(tw::ReadMouse().down, tw::kMouseLeft);
  h->PushKey('k');
  Release(tw::kMouseLeft);
  h->PushKey('z');
  // The release lies behind 'k', so the wait has to look past that key and still leave it, in
  // order, for GetKey.
  EXPECT_TRUE(tw::WaitMouseRelease(tw::kMouseLeft, 1000));
  EXPECT_EQ(tw::ReadMouse().down, 0u);
  EXPECT_EQ(tw::GetKey(), 'k');
  EXPECT_EQ(tw::GetKey(), 'z');
}

TEST_F(InputTest, WaitInputNeverStallsOnAnEmptyScript) {
  // On an empty script WaitInput reports input, and the GetKey that follows then delivers Esc.
  EXPECT_TRUE(tw::WaitInput(100));
  EXPECT_EQ(tw::GetKey(), key::kEsc);
}

}  // namespace

namespace {

TEST_F(InputTest, WaitEventGivesKeysAndMouseAsTheyCome) {
  tw::SetMouseLevel(tw::kMouseKeys | tw::kMousePointer);  // no mapping even at level 3
  h->PushKey('b');
  Press(tw::kMouseLeft, 7, 9);
  Release(tw::kMouseLeft, 7, 9);
  Press(tw::kMouseRight, 1, 2);
  // Stuffed last but expected first, as with GetKey.
  tw::StuffKey('a');
  struct Expected {
    tw::InputEvent::Kind kind;
    uint16_t key;
    Kind mouse;
    unsigned button;
  };
  const Expected expected[] = {
      {tw::InputEvent::Kind::Key, 'a', Kind::Press, 0},
      {tw::InputEvent::Kind::Key, 'b', Kind::Press, 0},
      {tw::InputEvent::Kind::Mouse, 0, Kind::Press, tw::kMouseLeft},
      {tw::InputEvent::Kind::Mouse, 0, Kind::Release, tw::kMouseLeft},
      {tw::InputEvent::Kind::Mouse, 0, Kind::Press, tw::kMouseRight},
  };
  // In the key rows the mouse columns are fillers and are not compared.
  for (const Expected& e : expected) {
    tw::InputEvent ev;
    ASSERT_EQ(tw::WaitEvent(ev, -1), tw::PollResult::Event);
    EXPECT_EQ(ev.kind, e.kind);
    if (e.kind == tw::InputEvent::Kind::Key) {
      EXPECT_EQ(ev.key, e.key);
    } else {
      EXPECT_EQ(ev.mouse.kind, e.mouse);
      EXPECT_EQ(ev.mouse.button, e.button);
    }
  }
  // The quick click is counted although no button is down any more.
  tw::MouseStatus m = tw::ReadMouse();
  // Index 0 counts the left button and index 1 the right. The right button has no release in the
  // script, so it is still down.
  EXPECT_EQ(m.presses[0], 1);
  EXPECT_EQ(m.releases[0], 1);
  EXPECT_EQ(m.presses[1], 1);
  EXPECT_EQ(m.down, tw::kMouseRight);
  tw::InputEvent ev;
  // Exhausted is given both for a mere look with timeout 0 and for a timed wait.
  EXPECT_EQ(tw::WaitEvent(ev, 0), tw::PollResult::Exhausted);
  EXPECT_EQ(tw::WaitEvent(ev, 50), tw::PollResult::Exhausted);
  tw::EndScreen();
  EXPECT_EQ(tw::WaitEvent(ev, 50), tw::PollResult::Exhausted) << "no screen, no input";
}

TEST_F(InputTest, WaitsAndLooksShowWhatWasDrawn) {
  struct Case {
    const char* name;
    void (*wait)();
  };
  // Each entry is a call that must bring pending drawing to the screen before it looks for input.
  // The lambdas capture nothing, so they convert to plain function pointers.
  const Case cases[] = {
      {"WaitEvent",
       [] {
         tw::InputEvent ev;
         tw::WaitEvent(ev, 0);
       }},
      {"GetKey", [] { tw::GetKey(); }},
      {"WaitInput", [] { tw::WaitInput(10); }},
      {"KeyReady", [] { tw::KeyReady(); }},
      {"ReadMouse", [] { tw::ReadMouse(); }},
      {"Refresh", [] { tw::Refresh(); }},
  };
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    h->PushKey('x');
    // The count is compared as a difference, so presents made before this case do not matter.
    const long before = tw::PresentCount();
    ASSERT_TRUE(tw::ScreenPrint(3, 3, "ab", 0x1F));
    ASSERT_TRUE(tw::ScreenPrint(3, 5, "cd", 0x1F));
    EXPECT_EQ(h->Shown().Text(3, 3, 4), "    ") << c.name << ": drawing alone shows nothing";
    c.wait();
    EXPECT_EQ(h->Shown().Text(3, 3, 4), "abcd") << c.name;
    EXPECT_EQ(tw::PresentCount() - before, 1) << c.name << ": one present for all the drawing";
    // For GetKey this second call finds the script empty, and still nothing is presented.
    c.wait();
    EXPECT_EQ(tw::PresentCount() - before, 1) << c.name << ": nothing new, nothing presented";
  }
}

TEST_F(InputTest, LooksThatFindNothingArePaced) {
  // Time stands still unless the test advances it, so two looks in a row happen at the same
  // instant. ExhaustedReads shows whether a look turned into a wait: none for the first, one for
  // the second, and none again after 20 ms.
  kvt::clock::ScopedFakeClock clock;
  h = &tw::UseHeadless(25, 80);
  EXPECT_FALSE(tw::KeyReady());
  EXPECT_EQ(h->ExhaustedReads(), 0) << "the first look does not wait";
  EXPECT_FALSE(tw::KeyReady());
  EXPECT_EQ(h->ExhaustedReads(), 1) << "a second one at once waits for input";
  clock.AdvanceUs(20000);
  EXPECT_EQ(tw::ReadMouse().presses[0], 0);
  EXPECT_EQ(h->ExhaustedReads(), 1) << "one a while later does not";
  h->PushKey('k');
  // This look also follows the last one at once, but a key is there, so it returns without
  // waiting.
  EXPECT_TRUE(tw::KeyReady());
  EXPECT_EQ(h->ExhaustedReads(), 1) << "a look that finds something never waits";
}

// A program that polls an empty script for ever must fail, not hang.
TEST(InputDeathTest, PollingLoopOnAnEmptyScriptIsStopped) {
  struct Case {
    const char* name;
    void (*loop)();
  };
  const Case cases[] = {
      {"KeyReady",
       [] {
         while (!tw::KeyReady()) {
         }
       }},
      {"ReadMouse",
       [] {
         while (tw::ReadMouse().presses[0] == 0) {
         }
       }},
      {"WaitEvent",
       [] {
         tw::InputEvent ev;
         while (tw::WaitEvent(ev, 0) != tw::PollResult::Event) {
         }
       }},
  };
  for (const Case& c : cases) {
    // The statement runs in a child process, so stopping the loop ends only that process. The
    // pattern is matched against what the child writes to standard error. The screen is set up
    // inside the statement so that the child starts with an empty script.
    EXPECT_DEATH(
        {
          tw::UseHeadless(25, 80);
          c.loop();
        },
        "keeps polling")
        << c.name;
  }
}

TEST(MouseBeforeTheScreen, MousePresentAnswersBeforeStart) {
  tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
  // The headless backend stays selected although the screen has ended, so h can still set whether
  // a mouse exists.
  tw::EndScreen();
  ASSERT_FALSE(tw::ScreenActive());
  EXPECT_TRUE(tw::MousePresent());
  h.SetMouse(false);
  EXPECT_FALSE(tw::MousePresent());
  h.SetMouse(true);
  // Two conditions must hold: the backend has a mouse, and the program has not switched it off.
  tw::EnableMouse(false);
  EXPECT_FALSE(tw::MousePresent()) << "switched off";
  tw::EnableMouse(true);
  EXPECT_FALSE(tw::ScreenActive()) << "asking does not start the screen";
}

}  // namespace
