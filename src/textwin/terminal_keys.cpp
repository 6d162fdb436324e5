/*
 * Maps terminal input to the toolkit's key codes in three ways: raw escape sequences by table,
 * ncurses key codes by a switch, and typed characters through CP866. The terminal back end
 * registers the table with ncurses at start and calls the two functions for each key it reads.
 * Both return 0 for input that has no key, which the back end then ignores.
 */
#include "textwin/terminal_keys.h"

#include <curses.h>

#include "text/cp866.h"
#include "textwin/keys.h"

namespace kvt::textwin::term {

// Terminals differ in what they send for one key, and arrows change between the [ and O forms with
// the cursor key mode, hence several entries per key. An entry's index becomes part of its ncurses
// code. Where ncurses knows two sequences under one code, the earlier entry decides the key.
const KeySequence kExtraSequences[] = {
    {"\033[A", key::kUp},          {"\033[B", key::kDown},        {"\033[C", key::kRight},
    {"\033[D", key::kLeft},        {"\033OA", key::kUp},          {"\033OB", key::kDown},
    {"\033OC", key::kRight},       {"\033OD", key::kLeft},        {"\033[H", key::kHome},
    {"\033[F", key::kEnd},         {"\033OH", key::kHome},        {"\033OF", key::kEnd},
    {"\033[1~", key::kHome},       {"\033[4~", key::kEnd},        {"\033[7~", key::kHome},
    {"\033[8~", key::kEnd},        {"\033[2~", key::kInsert},     {"\033[3~", key::kDelete},
    {"\033[5~", key::kPgUp},       {"\033[6~", key::kPgDn},       {"\033[Z", key::kShiftTab},
    {"\033OP", key::F(1)},         {"\033OQ", key::F(2)},         {"\033OR", key::F(3)},
    {"\033OS", key::F(4)},         {"\033[11~", key::F(1)},       {"\033[12~", key::F(2)},
    {"\033[13~", key::F(3)},       {"\033[14~", key::F(4)},       {"\033[[A", key::F(1)},
    {"\033[[B", key::F(2)},        {"\033[[C", key::F(3)},        {"\033[[D", key::F(4)},
    {"\033[[E", key::F(5)},        {"\033[15~", key::F(5)},       {"\033[17~", key::F(6)},
    {"\033[18~", key::F(7)},       {"\033[19~", key::F(8)},       {"\033[20~", key::F(9)},
    {"\033[21~", key::F(10)},      {"\033[23~", key::F(11)},      {"\033[24~", key::F(12)},
    {"\033[1;5A", key::kCtrlUp},   {"\033[1;5B", key::kCtrlDown}, {"\033[1;5C", key::kCtrlRight},
    {"\033[1;5D", key::kCtrlLeft}, {"\033[1;5H", key::kCtrlHome}, {"\033[1;5F", key::kCtrlEnd},
    {"\033[5;5~", key::kCtrlPgUp}, {"\033[6;5~", key::kCtrlPgDn}, {"\033Oa", key::kCtrlUp},
    {"\033Ob", key::kCtrlDown},    {"\033Oc", key::kCtrlRight},   {"\033Od", key::kCtrlLeft},
    {"\033[7^", key::kCtrlHome},   {"\033[8^", key::kCtrlEnd},    {"\033[5^", key::kCtrlPgUp},
    {"\033[6^", key::kCtrlPgDn},
};
const std::size_t kExtraSequenceCount = sizeof kExtraSequences / sizeof kExtraSequences[0];

uint16_t FromCursesKey(int k) {
  // KEY_F(n) is KEY_F0 + n, so the difference is the key's number, 1 to 12; higher ones fall
  // through to 0.
  if (k >= KEY_F(1) && k <= KEY_F(12)) return key::F(k - KEY_F0);
  switch (k) {
    case KEY_UP: return key::kUp;
    case KEY_DOWN: return key::kDown;
    case KEY_LEFT: return key::kLeft;
    case KEY_RIGHT: return key::kRight;
    case KEY_HOME:
    case KEY_A1: return key::kHome;
    case KEY_END:
    case KEY_C1: return key::kEnd;
    case KEY_PPAGE:
    case KEY_A3: return key::kPgUp;
    case KEY_NPAGE:
    case KEY_C3: return key::kPgDn;
    case KEY_IC: return key::kInsert;
    case KEY_DC: return key::kDelete;
    case KEY_BTAB: return key::kShiftTab;
    case KEY_BACKSPACE: return key::kBackspace;
    // The keypad's Enter; the main one arrives as a typed character.
    case KEY_ENTER: return key::kEnter;
    default: return 0;
  }
}

uint16_t FromTypedChar(char32_t ch) {
  // Tested before the ASCII range, which would otherwise take it as a character.
  if (ch == 0x7F) return key::kBackspace;
  if (ch < 0x80) return ch == 0 ? 0 : KeyForChar(static_cast<uint8_t>(ch));
  // Characters outside CP866 give a negative value and are dropped. Cyrillic А, U+0410, becomes
  // byte 0x80.
  int b = text::FromCodePoint(ch);
  return b < 0 ? 0 : KeyForChar(static_cast<uint8_t>(b));
}

}  // namespace kvt::textwin::term
