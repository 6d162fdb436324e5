/*
 * Checks the dialog boxes cell by cell, characters and colour attributes, on a headless 25 by 80
 * screen. A test queues keys and snapshot requests, calls the dialog, then compares a snapshot
 * taken while the box was open with the expected rows, and often the screen afterwards with a
 * blank one. Attributes are compared through a legend that gives a letter to an attribute value,
 * so a row of colours reads like a row of text. The last test calls the guard around a dialog
 * directly, with a window already open beneath it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>

#include "common/colors.h"
#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "support/screen_text.h"
#include "textwin/toolkit.h"

namespace dlg = kvt::dialogs;
namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using kvt::testing::RegionIs;
using kvt::text::FromUtf8;
using kvt::text::ToUtf8;

namespace {

// A row of `n` times one CP866 character, as UTF-8.
std::string Repeat(const char* utf8Char, int n) { return ToUtf8(std::string(n, FromUtf8(utf8Char)[0])); }

// Loops over cases call UseHeadless again and store the result in h, so that index 0 is the
// current case's snapshot and no keys are carried over from the case before.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { h = &tw::UseHeadless(25, 80); }
  void TearDown() override { tw::EndScreen(); }
  // Throws when fewer snapshots were taken, so a dialog that ended too early fails the test
  // instead of reading past the list.
  const tw::CellScreen& Shot(std::size_t i) { return h->Snapshots().at(i); }
  tw::HeadlessScreen* h = nullptr;
  kvt::common::ColorSets sets;
};

TEST_F(DialogTest, MainBoxOn25By80) {
  const kvt::common::BoxColors colors{0x1A, 0x1B, 0x1C, 0x1D, 0x1E};
  kvt::common::ErrReport err;
  ASSERT_EQ(dlg::MainBox("Программирование станции"_cp, "v2.9", colors, err), 1);
  EXPECT_EQ(tw::WindowCount(), 1) << "the frame stays open";
  const tw::CellScreen& s = tw::CurrentScreen();
  std::vector<std::string> rows;
  // The version ends two columns before the right edge: 1 corner, 73 line cells, 4 characters, 1
  // line cell and 1 corner make 80.
  rows.push_back("╔" + Repeat("═", 73) + "v2.9" + "═╗");
  rows.push_back("║" + std::string(78, ' ') + "║");
  // The title has 24 characters, so the 78 inner columns leave 27 on both sides.
  rows.push_back("║" + std::string(27, ' ') + "Программирование станции" + std::string(27, ' ') + "║");
  rows.push_back("╠" + Repeat("═", 78) + "╣");
  // Rows 4 to 22 are the shaded work area; the frame closes on row 23 and row 24 stays outside it.
  for (int r = 4; r <= 22; ++r) rows.push_back("║" + Repeat("░", 78) + "║");
  rows.push_back("╚" + Repeat("═", 78) + "╝");
  rows.push_back(std::string(80, ' '));
  EXPECT_TRUE(RegionIs(s, 0, 0, rows));
  const kvt::testing::AttrLegend legend = {{'b', 0x1A}, {'w', 0x1B}, {'T', 0x1D}, {'.', 0x07}};
  // An empty text list compares attributes only. The version is drawn in the colour of the inner
  // area (0x1B), not in that of the frame around it.
  EXPECT_TRUE(RegionIs(s, 0, 0, {},
                       {std::string(74, 'b') + "wwwwbb", "b" + std::string(78, 'w') + "b",
                        "b" + std::string(27, 'w') + std::string(24, 'T') + std::string(27, 'w') + "b",
                        std::string(80, 'b'), "b" + std::string(78, 'w') + "b"},
                       legend));
  EXPECT_TRUE(
      RegionIs(s, 22, 0, {}, {"b" + std::string(78, 'w') + "b", std::string(80, 'b'), std::string(80, '.')}, legend));
  EXPECT_EQ(err.Code, 0);
}

TEST_F(DialogTest, MainBoxFailureIsRecorded) {
  // Without a terminal the screen cannot be opened, which is the failure wanted here; on a real
  // terminal the call would succeed, so the test is skipped.
  tw::UseTerminal();
  if (tw::ScreenAvailable()) GTEST_SKIP() << "running on a terminal";
  kvt::common::ErrReport err;
  EXPECT_EQ(dlg::MainBox("x", "y", sets.BoxBlue, err), 0);
  EXPECT_EQ(err.Code, kvt::common::ERR_CXL);
  EXPECT_STREQ(err.Place, "MainBox");
}

TEST_F(DialogTest, AttnBoxPlacementAndColours) {
  struct Case {
    const char* name;
    int row, col;
    const kvt::common::BoxColors* colors;
    bool mono;
    int top, left;
    uint8_t frame, title, text;
  };
  // The box is 3 rows by 14 columns and normally opens two rows below the cursor. From row 21 it
  // would run off the screen, so it takes rows 17 to 19, its shadow falls on row 20 and the
  // cursor's row stays free. At column 70 it moves to 64: columns 64 to 77 for the box, 78 and 79
  // for the shadow.
  const Case cases[] = {
      {"below the cursor", 5, 10, &sets.BoxBlue, false, 7, 10, 0x1F, 0x1F, 0x1E},
      {"cursor on row 21: the box opens on row 17", 21, 5, &sets.BoxBlue, false, 17, 5, 0x1F, 0x1F, 0x1E},
      {"moved left to leave room for the shadow", 3, 70, &sets.BoxGreyWhite, false, 5, 64, 0x70, 0x70, 0x70},
      {"no colour set", 0, 0, nullptr, false, 2, 0, 31, 31, 30},
      {"monochrome display", 0, 0, &sets.BoxBlue, true, 2, 0, 7, 15, 15},
  };
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    h->SetMonochrome(c.mono);
    tw::SetCursor(c.row, c.col);
    h->PushSnapshot();
    h->PushKey('x');
    EXPECT_EQ(dlg::AttnBox("Нет данных"_cp, c.colors), 0) << c.name;
    const tw::CellScreen& s = Shot(0);
    EXPECT_TRUE(RegionIs(s, c.top, c.left, {"┌[ Внимание ]┐", "│ Нет данных │", "└────────────┘"})) << c.name;
    // One letter per distinct attribute: frame f, title T, text t.
    std::map<uint8_t, char> letter;
    // emplace keeps the first letter given to an attribute, so equal colours share one. With the
    // grey set, frame, title and text are all 0x70 and all become f.
    letter.emplace(c.frame, 'f');
    letter.emplace(c.title, 'T');
    letter.emplace(c.text, 't');
    letter.emplace(7, '.');  // the screen around
    kvt::testing::AttrLegend legend = {{'S', 8}};
    for (auto [attr, l] : letter) legend[l] = attr;
    const char f = letter[c.frame], T = letter[c.title], t = letter[c.text];
    // On the monochrome display the frame is 7 like the surrounding screen, so the surroundings
    // are then also f, not a dot.
    const std::string bg(2, letter[7]);
    const std::string titleRow = std::string(1, f) + std::string(12, T) + f;
    const std::string textRow = std::string(1, f) + std::string(12, t) + f;
    // The shadow lies one row down and two columns right: the title row has plain screen beside
    // it, and the row under the box starts with two plain cells before 14 shadow cells.
    EXPECT_TRUE(RegionIs(s, c.top, c.left, {},
                         {titleRow + bg, textRow + "SS", std::string(14, f) + "SS", bg + std::string(14, 'S')}, legend))
        << c.name;
    EXPECT_EQ(h->Beeps(), 1) << c.name;
    EXPECT_EQ(h->Pending(), 0u) << "waited for the key: " << c.name;
    // The box must give back both the cells it covered and the cursor position it was placed by.
    tw::CellScreen blank(25, 80);
    blank.SetCursor(c.row, c.col);
    EXPECT_EQ(tw::CurrentScreen(), blank) << c.name;
  }
}

TEST_F(DialogTest, AttnBoxTooWide) {
  // A stale code is set first, to show that the failure replaces it with its own.
  tw::SetErrorCode(3);
  EXPECT_EQ(dlg::AttnBox(std::string(80, 'x').c_str(), &sets.BoxBlue), 8);
  EXPECT_EQ(tw::ErrorCode(), 8);
  EXPECT_EQ(tw::CurrentScreen(), tw::CellScreen(25, 80)) << "nothing drawn";
  EXPECT_EQ(h->Beeps(), 0);
}

TEST_F(DialogTest, AskStrEditsTheBuffer) {
  // Prompt of 10 and a field of 20: columns 22 to 56, rows 9 to 13; the field at column 35 of row 11.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int result;
    const char* buffer;
  };
  const Case cases[] = {
      {"Enter takes the text offered, blank-filled", {key::kEnter}, 0, "old.dat             "},
      {"typing replaces it", {'n', 'e', 'w', key::kEnter}, 0, "new                 "},
      {"editing at the end", {key::kEnd, '1', key::kEnter}, 0, "old.dat1            "},
      {"Esc leaves the buffer", {'n', key::kEsc}, 1, "old.dat"},
  };
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    // 20 characters and the terminator: an accepted text is filled with blanks to the full field
    // width, so the buffer must hold all of it.
    char buffer[21] = "old.dat";
    h->PushSnapshot();
    for (uint16_t k : c.keys) h->PushKey(k);
    EXPECT_EQ(dlg::AskStr("Имя файла:"_cp, buffer, 20, sets.BoxGreyWhite), c.result) << c.name;
    EXPECT_STREQ(buffer, c.buffer) << c.name;
    EXPECT_EQ(tw::CurrentScreen(), tw::CellScreen(25, 80)) << "restored: " << c.name;
  }
  // The snapshot comes before the first key, so the last case still shows the text offered
  // although it goes on to type and press Esc.
  const tw::CellScreen& s = Shot(0);
  EXPECT_TRUE(
      RegionIs(s, 9, 22,
               {"┌" + Repeat("─", 33) + "┐", "│" + std::string(33, ' ') + "│", "│ Имя файла: old.dat              │",
                "│" + std::string(33, ' ') + "│", "└" + Repeat("─", 33) + "┘"}));
  const kvt::testing::AttrLegend legend = {{'b', 0x7F}, {'w', 0x70}, {'F', 0x0F}, {'S', 8}};
  // The whole field of 20 has the field colour, not only the 7 characters in it. With the frame,
  // prompt and blanks the row is 35 cells, then 2 of shadow.
  EXPECT_TRUE(RegionIs(s, 11, 22, {}, {"b" + std::string(12, 'w') + std::string(20, 'F') + "wbSS"}, legend));
}

TEST_F(DialogTest, AskStrCutsTheBufferAndReportsFailures) {
  // Text longer than the field is cut to the field's 5 characters even when Esc is pressed; a
  // shorter text is left as it was.
  char buffer[16] = "abcdefghij";
  h->PushKey(key::kEsc);
  EXPECT_EQ(dlg::AskStr("P:", buffer, 5, sets.BoxGreyWhite), 1);
  EXPECT_STREQ(buffer, "abcde");
  // A field too wide for the screen: the toolkit's error in its error box.
  char wide[81] = "";
  h->PushSnapshot();
  EXPECT_EQ(dlg::AskStr("Prompt:", wide, 80, sets.BoxGreyWhite), -1);
  EXPECT_NE(ToUtf8(Shot(0).Text(3)).find("│ Invalid coordinates │"), std::string::npos) << ToUtf8(Shot(0).Text(3));
  EXPECT_EQ(tw::WindowCount(), 0);
}

TEST_F(DialogTest, AskChoiceGeometryAndKeys) {
  const char* const buttons[] = {" Да "_cp, " Нет "_cp};
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int result;
  };
  // Results count buttons from 1, because 0 means Esc. The quick key is a small letter although
  // the button shows a capital.
  const Case cases[] = {
      {"Enter on the first", {key::kEnter}, 1},
      {"Right and Enter", {key::kRight, key::kEnter}, 2},
      {"quick key of the second", {tw::KeyForChar(static_cast<uint8_t>("н"_cp[0]))}, 2},
      {"Esc", {key::kEsc}, 0},
  };
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    h->PushSnapshot();
    for (uint16_t k : c.keys) h->PushKey(k);
    EXPECT_EQ(dlg::AskChoice("Сохранить данные:"_cp, buttons, 2, sets.MenuBlue), c.result) << c.name;
    EXPECT_EQ(tw::CurrentScreen(), tw::CellScreen(25, 80)) << "restored: " << c.name;
  }
  // Inner width 19 at column 31: question centred, buttons at window columns 4 and 10 of window row 2.
  const tw::CellScreen& s = Shot(0);
  // The 17 characters of the question and a blank on both sides make the inner width 19. The
  // buttons take 4 + 2 + 5 = 11 cells, which leaves 4 before and 4 after them.
  EXPECT_TRUE(RegionIs(s, 10, 30,
                       {"┌" + Repeat("─", 19) + "┐", "│ Сохранить данные: │", "│" + std::string(19, ' ') + "│",
                        "│     Да    Нет     │", "└" + Repeat("─", 19) + "┘"}));
  const kvt::testing::AttrLegend legend = {{'w', 0x1E}, {'t', 0x1F}, {'B', 0x0F}, {'S', 8}};
  // The chosen button is the one in 0x0F; the other has the question's text colour.
  EXPECT_TRUE(RegionIs(s, 11, 30, {},
                       {"ww" + std::string(17, 't') + "wwSS", std::string(21, 'w') + "SS", "wwwwwBBBBwwtttttwwwwwSS"},
                       legend));
}

TEST_F(DialogTest, AskPortRefusesOtherDigits) {
  // 5, then 0: the message box, then the prompt again showing the digit typed.
  h->PushKeys({'5', key::kEnter});
  h->PushSnapshot();
  h->PushKey(key::kSpace);
  h->PushSnapshot();
  // Typing 0 replaces the 5 still shown in the prompt and is refused in turn; Space closes that
  // message, and 3 is accepted.
  h->PushKeys({'0', key::kEnter, key::kSpace, '3', key::kEnter});
  EXPECT_EQ(dlg::AskPort(sets.BoxGreyWhite), 3);
  EXPECT_NE(ToUtf8(Shot(0).Text(3)).find("│ Номер порта 1,2,3,4 или ESC │"), std::string::npos);
  EXPECT_EQ(Shot(0).At(2, 0).attr, 31) << "the message box without a colour set";
  EXPECT_NE(ToUtf8(Shot(1).Text(11)).find("Введите номер порта: 5"), std::string::npos) << ToUtf8(Shot(1).Text(11));
  h->PushKey(key::kEsc);
  EXPECT_EQ(dlg::AskPort(sets.BoxGreyWhite), 0);
}

TEST_F(DialogTest, PickNearOpensUnderTheCursorAndFits) {
  const char* const items[] = {"COM1", "COM2", "COM3", "COM4"};
  struct Case {
    int row, col;
    int top, left;
  };
  // The list opens one row below and one column right of the cursor. Its 6 rows by 10 columns do
  // not fit from (21, 73), so it moves to (19, 70) and ends exactly at row 24 and column 79, with
  // no room kept for a shadow.
  const Case cases[] = {{3, 10, 4, 11}, {20, 72, 19, 70}};
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    tw::SetCursor(c.row, c.col);
    h->PushSnapshot();
    h->PushKeys({key::kDown, key::kEnter});
    // Unlike AskChoice, the result is an index from 0: one Down gives 1, and Esc must therefore be
    // -1.
    EXPECT_EQ(dlg::PickNear(6, 4, items, sets.MenuGrey), 1);
    EXPECT_TRUE(RegionIs(Shot(0), c.top, c.left,
                         {"┌────────┐", "│ COM1   │", "│ COM2   │", "│ COM3   │", "│ COM4   │", "└────────┘"}));
    EXPECT_EQ(Shot(0).At(c.top + 1, c.left + 1).attr, 0x0F) << "the bar on the first item";
    EXPECT_EQ(tw::CurrentScreen().CursorRow(), c.row);
    EXPECT_EQ(tw::CurrentScreen().CursorCol(), c.col);
  }
  h->PushKey(key::kEsc);
  EXPECT_EQ(dlg::PickNear(6, 4, items, sets.MenuGrey), -1);
}

// The settings form's interrupt list: room for five entries, four used, the
// list ended by a null entry. The empty row is never an entry.
TEST_F(DialogTest, PickNearWithMoreRowsThanEntries) {
  const char* const items[] = {"  По умолчанию   "_cp, " Без прерываний  "_cp, "IRQ3 для всех COM"_cp,
                               "IRQ4 для всех COM"_cp, nullptr};
  struct Case {
    std::vector<uint16_t> keys;
    int result;
  };
  // End, PgDn and five Downs all stop at index 3, the last entry before the null, although the
  // window has a fifth row.
  const Case cases[] = {
      {{key::kEnd, key::kEnter}, 3},
      {{key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter}, 3},
      {{key::kPgDn, key::kEnter}, 3},
      {{key::kDown, key::kEnter}, 1},
  };
  for (const Case& c : cases) {
    h = &tw::UseHeadless(25, 80);
    tw::SetCursor(2, 44);
    h->PushSnapshot();
    for (uint16_t k : c.keys) h->PushKey(k);
    EXPECT_EQ(dlg::PickNear(17, 5, items, sets.MenuGrey), c.result);
    std::vector<std::string> box = {"┌" + Repeat("─", 19) + "┐"};
    for (int i = 0; i < 4; ++i) box.push_back("│ " + ToUtf8(items[i]) + " │");
    // The fifth row is drawn blank, so the window keeps the height asked for rather than shrinking
    // to the entries.
    box.push_back("│" + std::string(19, ' ') + "│");
    box.push_back("└" + Repeat("─", 19) + "┘");
    EXPECT_TRUE(RegionIs(Shot(0), 3, 45, box));
    EXPECT_EQ(tw::WindowCount(), 0);
  }
  h = &tw::UseHeadless(25, 80);
  tw::SetCursor(2, 44);
  // The box starts at row 3, so entries fill rows 4 to 7 and row 8 is the empty one. The click
  // leaves the bar where it was, and Enter then takes entry 0.
  h->PushClick(8, 50);  // the empty row
  h->PushKey(key::kEnter);
  EXPECT_EQ(dlg::PickNear(17, 5, items, sets.MenuGrey), 0) << "a click on the empty row chooses nothing";
  // No entries at all gives -1 just as Esc does; the error code tells the two apart.
  const char* const none[] = {nullptr};
  EXPECT_EQ(dlg::PickNear(17, 5, none, sets.MenuGrey), -1);
  EXPECT_EQ(tw::ErrorCode(), tw::err::kNoItems);
  EXPECT_EQ(dlg::PickNear(17, 3, nullptr, sets.MenuGrey), -1);
  EXPECT_EQ(tw::WindowCount(), 0);
}

TEST_F(DialogTest, AnExceptionStaysInsideTheDialog) {
  ASSERT_NE(tw::OpenWindow(0, 0, 5, 20, tw::kBorderSingle, 7, 7), 0);
  // The first argument is what Guarded returns when the function throws. The function opens a
  // second window and never closes it, so a count of 1 afterwards proves that the guard did;
  // bad_alloc is turned into the toolkit's memory error.
  const int r = dlg::Guarded(-1, []() -> int {
    tw::OpenWindow(2, 2, 4, 10, tw::kBorderSingle, 7, 7);
    throw std::bad_alloc();
  });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(tw::ErrorCode(), tw::err::kMemory);
  EXPECT_EQ(tw::WindowCount(), 1) << "the window the dialog opened is closed, the caller's stays";
}

}  // namespace
