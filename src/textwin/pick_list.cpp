/*
 * Runs a one-choice list as a loop of draw, wait for an event, act on it. The position and scroll
 * offset sit in a View shared by the helpers, and every change of position goes through MoveTo.
 * The loop ends when result leaves -2: -1 stands for Esc, anything else is the chosen index.
 */
#include "textwin/pick_list.h"

#include <algorithm>

#include "textwin/errors.h"
#include "textwin/keys.h"
#include "textwin/state.h"
#include "textwin/toolkit.h"
#include "textwin/window.h"

namespace kvt::textwin {

namespace {

struct View {
  const std::vector<std::string>& items;
  int rows, cols;  // inner size of the list's window
  int top = 0;     // first item shown
  int current = 0;
};

void Draw(const View& v, const PickList& list) {
  for (int r = 0; r < v.rows; ++r) {
    int i = v.top + r;
    std::string line = i < static_cast<int>(v.items.size()) ? " " + v.items[i] : std::string();
    // Pads short texts and cuts long ones, so the bar spans the row and old text is overwritten.
    line.resize(static_cast<std::size_t>(v.cols), ' ');
    PrintAt(r, 0, line, i == v.current ? list.barAttr : list.windowAttr);
  }
}

void MoveTo(View& v, int index) {
  int last = static_cast<int>(v.items.size()) - 1;
  // Clamping lets callers step past either end, but needs at least one item. With 5 rows and top
  // 0, index 7 moves top to 3, showing 3..7.
  v.current = std::clamp(index, 0, last);
  if (v.current < v.top) v.top = v.current;
  if (v.current >= v.top + v.rows) v.top = v.current - v.rows + 1;
}

// The next item after the current one whose first non-blank character is c.
int ByLetter(const View& v, uint8_t c) {
  int n = static_cast<int>(v.items.size());
  // The current item is tried last: from 2 of 4 items the order is 3, 0, 1, 2.
  for (int k = 1; k <= n; ++k) {
    int i = (v.current + k) % n;
    const std::string& t = v.items[i];
    auto first = t.find_first_not_of(' ');
    if (first != std::string::npos && detail::SameLetter(static_cast<uint8_t>(t[first]), c)) return i;
  }
  return -1;
}

}  // namespace

int RunPickList(const PickList& list, const std::vector<std::string>& items) {
  if (items.empty()) return detail::Fail(err::kNoItems), -1;
  if (!OpenWindow(list.top, list.left, list.bottom, list.right, list.style, list.borderAttr, list.windowAttr))
    return -1;
  WindowInfo info;
  ActiveWindowInfo(info);
  // Must come before HideCursor, to record the cursor as it was.
  detail::CursorKeeper cursor;
  HideCursor();
  View v{items, info.InnerRows(), info.InnerCols()};
  MoveTo(v, list.first);
  int result = -2;
  while (result == -2) {
    Draw(v, list);
    InputEvent ev = detail::ReadEvent();
    if (detail::PointerClick(ev)) {
      int r = ev.mouse.row - info.InnerTop(), c = ev.mouse.col - info.InnerLeft();
      if (r >= 0 && r < v.rows && c >= 0 && c < v.cols && v.top + r < static_cast<int>(items.size()))
        result = v.top + r;
      // A click outside the items is dropped here and never read as a key.
      continue;
    }
    uint16_t k = detail::KeyOf(ev);
    switch (k) {
      case key::kEsc: result = -1; break;
      case key::kEnter: result = v.current; break;
      case key::kUp: MoveTo(v, v.current - 1); break;
      case key::kDown: MoveTo(v, v.current + 1); break;
      case key::kPgUp: MoveTo(v, v.current - v.rows); break;
      case key::kPgDn: MoveTo(v, v.current + v.rows); break;
      case key::kHome: MoveTo(v, 0); break;
      case key::kEnd: MoveTo(v, static_cast<int>(items.size()) - 1); break;
      default:
        if (detail::TypesChar(k)) {
          int i = ByLetter(v, KeyChar(k));
          if (i >= 0) MoveTo(v, i);
        }
    }
  }
  CloseWindow();
  // The error code is set after the window is closed, so it is the one the caller sees.
  if (result < 0) return detail::Fail(err::kEsc), -1;
  detail::Ok();
  return result;
}

}  // namespace kvt::textwin
