// Pick lists: texts in a window of their own, one to choose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvt::textwin {

struct PickList {
  int top = 0, left = 0, bottom = 0, right = 0;  // outer corners of the list's window
  int style = 0;                                 // border style
  uint8_t borderAttr = 0x07, windowAttr = 0x07, barAttr = 0x70;
  int first = 0;  // highlighted at the start
};

// Opens the list's window, shows the items (CP866) one a row with a blank on
// either side, scrolling when they do not all fit, and lets the user choose:
// Up, Down, PgUp, PgDn, Home, End move, a letter goes to the next item that
// starts with it, Enter (or a click on an item, with the pointer mouse level)
// chooses, Esc leaves. Closes the window. Returns the chosen index, or -1:
// error 1 after Esc, 5 bad corners, 14 no items.
int RunPickList(const PickList& list, const std::vector<std::string>& items);

}  // namespace kvt::textwin
