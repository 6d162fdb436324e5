/*
 * Checks the tables between a curses terminal and the DOS-style values the toolkit uses: typed
 * characters and function keys become 16-bit key codes, attribute bytes become colour pairs with
 * video flags, and line characters merge where lines cross. These are direct calls with fixed
 * expected values, so no screen is started.
 */
#include "textwin/keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>

#include "text/cp866.h"
#include "textwin/box_chars.h"
#include "textwin/terminal_colors.h"
#include "textwin/terminal_keys.h"

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;

namespace {

TEST(Keys, TypedCharactersGetTheirKeysScanCode) {
  struct Case {
    const char* utf8;
    uint16_t code;
  };
  // The high byte is the scan code and the low byte the CP866 character. So й gives 0x10A9, with
  // the scan code of the Latin Q key that it shares. The sign № has no key of its own and comes
  // with scan code 0.
  const Case cases[] = {
      {"a", 0x1E61},     {"A", 0x1E41},       {"1", 0x0231},         {"!", 0x0221},       {"\\", 0x2B5C},
      {"?", 0x353F},     {"й", 0x10A9},       {"Й", 0x1089},         {"я", 0x2CEF},       {"ю", 0x34EE},
      {"ё", 0x29F1},     {"Ё", 0x29F0},       {"э", 0x28ED},         {"\r", key::kEnter}, {"\n", key::kCtrlEnter},
      {"\t", key::kTab}, {"\x1b", key::kEsc}, {"\x17", key::kCtrlW}, {" ", key::kSpace},  {"\x7f", key::kBackspace},
      {"№", 0x00FC},
  };
  for (const Case& c : cases) {
    std::size_t i = 0;
    char32_t cp = kvt::text::DecodeUtf8(c.utf8, i);
    EXPECT_EQ(tw::term::FromTypedChar(cp), c.code) << c.utf8;
  }
  EXPECT_EQ(tw::term::FromTypedChar(U'€'), 0) << "no CP866 byte, no key";
  EXPECT_EQ(tw::CtrlKey('W'), key::kCtrlW);
}

TEST(Keys, TerminalFunctionKeys) {
  struct Case {
    int curses;
    uint16_t code;
  };
  // Function keys have no character, so F1 is 0x3B00 with a zero low byte. A resize notice is no
  // key and gives 0.
  const Case cases[] = {
      {KEY_UP, key::kUp},         {KEY_DOWN, key::kDown}, {KEY_LEFT, key::kLeft},           {KEY_RIGHT, key::kRight},
      {KEY_HOME, key::kHome},     {KEY_END, key::kEnd},   {KEY_PPAGE, key::kPgUp},          {KEY_NPAGE, key::kPgDn},
      {KEY_BTAB, key::kShiftTab}, {KEY_F(1), 0x3B00},     {KEY_F(10), key::kF10},           {KEY_F(12), 0x8600},
      {KEY_DC, key::kDelete},     {KEY_IC, key::kInsert}, {KEY_BACKSPACE, key::kBackspace}, {KEY_RESIZE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tw::term::FromCursesKey(c.curses), c.code) << c.curses;
}

TEST(TerminalColors, AttributeToPairAndVideo) {
  using tw::term::ColorMode;
  struct Case {
    uint8_t attr;
    ColorMode mode;
    int fg, bg;  // ANSI colours of the pair; -1: the terminal's own (pair 0)
    bool bold, reverse;
  };
  // Attributes and ANSI number colours with the red and blue bits swapped: in 0x4E, background 4
  // becomes 1 and foreground 14 becomes 11. With eight colours the bright bit turns into bold, so
  // foreground 15 becomes 7 with bold set.
  const Case cases[] = {
      {0x1F, ColorMode::Sixteen, 15, 4, false, false},  // white on blue
      {0x4E, ColorMode::Sixteen, 11, 1, false, false},  // yellow on red
      {0x08, ColorMode::Sixteen, 8, 0, false, false},   // shadow: dark grey on black
      {0x9F, ColorMode::Sixteen, 15, 4, false, false},  // blink bit ignored
      {0x1F, ColorMode::Eight, 7, 4, true, false},     {0x08, ColorMode::Eight, 0, 0, true, false},
      {0x07, ColorMode::Eight, -1, -1, false, false},  {0x70, ColorMode::Mono, -1, -1, false, true},
      {0x0F, ColorMode::Mono, -1, -1, true, false},
  };
  for (const Case& c : cases) {
    tw::term::CellLook look = tw::term::LookOf(c.attr, c.mode);
    int fg = -1, bg = -1;
    // A false return means the terminal's own colours, shown as -1 in the table.
    if (!tw::term::PairColors(look.pair, c.mode, fg, bg)) fg = bg = -1;
    EXPECT_EQ(fg, c.fg) << std::hex << int(c.attr);
    EXPECT_EQ(bg, c.bg) << std::hex << int(c.attr);
    EXPECT_EQ(look.bold, c.bold) << std::hex << int(c.attr);
    EXPECT_EQ(look.reverse, c.reverse) << std::hex << int(c.attr);
  }
  // Every attribute has a pair of its own in the colour modes.
  for (ColorMode mode : {ColorMode::Sixteen, ColorMode::Eight}) {
    std::set<std::pair<int, bool>> seen;
    // Stops at 127 because the top bit, blink, is ignored and would only repeat the same looks.
    for (int a = 0; a < 128; ++a) {
      auto look = tw::term::LookOf(static_cast<uint8_t>(a), mode);
      EXPECT_LE(look.pair, tw::term::PairCount(mode));
      // Bold is part of the identity: eight by eight colours give only 64 combinations, and bold
      // doubles them to 128.
      seen.insert({look.pair, look.bold});
    }
    EXPECT_EQ(seen.size(), 128u);
  }
}

TEST(BoxChars, LinesJoin) {
  struct Case {
    const char* existing;
    tw::Arms added;
    const char* result;
  };
  // The arms are up, down, left and right, with 0 for none, 1 for single and 2 for double. Adding
  // a double right arm to ║ gives ╠. A character that is no line, such as x, is replaced, and a
  // lone arm is drawn as a full line.
  const Case cases[] = {
      {" ", {0, 0, 2, 2}, "═"},
      {"║", {0, 0, 0, 2}, "╠"},
      {"║", {0, 0, 2, 0}, "╣"},
      {"║", {0, 0, 0, 1}, "╟"},
      {"│", {0, 0, 2, 2}, "╪"},
      {"═", {0, 1, 0, 0}, "╤"},
      {"═", {1, 0, 0, 0}, "╧"},
      {"─", {1, 1, 0, 0}, "┼"},
      {"┌", {0, 0, 1, 0}, "┬"},
      {"x", {1, 1, 0, 0}, "│"},
      {" ", {0, 0, 0, 2}, "═"},
      {"╤", {2, 0, 0, 0}, "╬"},  // no character mixes weights on one axis: the new line decides it
  };
  for (const Case& c : cases) {
    // JoinLine works on single CP866 bytes, so the result is wrapped in a one-character string for
    // conversion.
    std::string got(1,
                    static_cast<char>(tw::JoinLine(static_cast<uint8_t>(kvt::text::FromUtf8(c.existing)[0]), c.added)));
    EXPECT_EQ(kvt::text::ToUtf8(got), c.result) << c.existing;
  }
}

}  // namespace
