/*
 * Runs a menu in the active window: it checks the definition, then repeats drawing, reading one
 * event and either moving the bar or choosing an item. A choice comes from Enter, a quick
 * character or a click. It runs the item's action if there is one, and then the menu either goes
 * on or returns the item's tag. Movement, Home, End and the starting item share one wrapping
 * search that skips items that cannot be selected.
 */
#include "textwin/menu.h"

#include "textwin/errors.h"
#include "textwin/keys.h"
#include "textwin/state.h"
#include "textwin/toolkit.h"
#include "textwin/window.h"

namespace kvt::textwin {

namespace {

// The inner area of the menu's window, taken when the menu starts.
struct Area {
  // The right edge is inclusive: drawing stops after this column.
  int top, left, right;
};

bool Selectable(const MenuItem& item) { return !(item.flags & kItemNoSelect); }

// Position of the quick character in the item's text, or -1.
int QuickPos(const MenuItem& item) {
  if (!item.quick) return -1;
  for (std::size_t i = 0; i < item.text.size(); ++i)
    if (detail::SameLetter(static_cast<uint8_t>(item.text[i]), item.quick)) return static_cast<int>(i);
  return -1;
}

void DrawItem(const Area& area, const MenuItem& item, const MenuAttrs& a, bool current) {
  int row = area.top + item.row, col = area.left + item.col;
  CellScreen& screen = detail::St().screen;
  uint8_t attr = current ? a.bar : Selectable(item) ? a.text : a.noSel;
  for (std::size_t i = 0; i < item.text.size() && col + static_cast<int>(i) <= area.right; ++i)
    screen.Put(row, col + static_cast<int>(i), {static_cast<uint8_t>(item.text[i]), attr});
  int q = QuickPos(item);
  // The quick character is marked only off the bar, so the bar keeps one colour throughout.
  if (!current && Selectable(item) && q >= 0 && col + q <= area.right) screen.SetAttr(row, col + q, a.quick);
}

void DrawAll(const Area& area, const Menu& menu, int current) {
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    DrawItem(area, menu.items[i], menu.attrs, static_cast<int>(i) == current);
}

// The next selectable item from `from` in direction step (+1/-1), wrapping.
int Step(const Menu& menu, int from, int step) {
  int n = static_cast<int>(menu.items.size());
  for (int k = 1; k <= n; ++k) {
    // Adding n before the second remainder keeps the index from going negative: with 5 items, from
    // 0 and step -1 the first try is (-1 + 5) % 5 = 4. This also lets callers start at -1 to find
    // the first selectable item.
    int i = ((from + step * k) % n + n) % n;
    if (Selectable(menu.items[i])) return i;
  }
  return from;
}

int ItemAt(const Area& area, const Menu& menu, int screenRow, int screenCol) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& it = menu.items[i];
    int row = area.top + it.row, col = area.left + it.col;
    if (screenRow == row && screenCol >= col && screenCol < col + static_cast<int>(it.text.size()))
      return static_cast<int>(i);
  }
  return -1;
}

int QuickItem(const Menu& menu, uint8_t c) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& it = menu.items[i];
    // Compares the quick character itself, so it works even when the item's text does not contain
    // it and nothing is marked.
    if (Selectable(it) && it.quick && detail::SameLetter(it.quick, c)) return static_cast<int>(i);
  }
  return -1;
}

int Validate(const Menu& menu) {
  const detail::Window* w = detail::ActiveOrFail();
  if (!w) return err::kNoWindow;
  if (menu.items.empty()) return err::kNoItems;
  bool any = false;
  for (const MenuItem& it : menu.items) {
    // Only the start of an item must lie inside the window; DrawItem cuts text that runs past the
    // right edge.
    if (it.row < 0 || it.col < 0 || it.row >= w->InnerRows() || it.col >= w->InnerCols()) return err::kCoords;
    any = any || Selectable(it);
  }
  return any ? err::kNone : err::kNoSelectable;
}

int FirstCurrent(const Menu& menu) {
  // With duplicate tags the first selectable item wins. Without a match the search below starts at
  // the top, and Validate has made sure it finds something.
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i].tag == menu.firstTag && Selectable(menu.items[i])) return static_cast<int>(i);
  return Step(menu, -1, 1);
}

}  // namespace

int RunMenu(const Menu& menu) {
  if (int code = Validate(menu)) return detail::Fail(code), -1;
  const detail::Window& w = detail::St().windows.back();
  // Copied once, so drawing and clicks keep to the starting window's area whatever an action does
  // to the window list.
  const Area area{w.InnerTop(), w.InnerLeft(), w.InnerRight()};
  detail::CursorKeeper cursor;
  HideCursor();
  int current = FirstCurrent(menu);
  const bool vertical = menu.layout == MenuLayout::Vertical;
  const uint16_t back = vertical ? key::kUp : key::kLeft, forward = vertical ? key::kDown : key::kRight;
  for (;;) {
    DrawAll(area, menu, current);
    InputEvent ev = detail::ReadEvent();
    int chosen = -1;
    // A left click with the pointer level on is judged by position alone; off the items it does
    // nothing and does not turn into Enter.
    if (detail::PointerClick(ev)) {
      int i = ItemAt(area, menu, ev.mouse.row, ev.mouse.col);
      if (i >= 0 && Selectable(menu.items[i])) chosen = i;
    } else {
      uint16_t k = detail::KeyOf(ev);
      if (k == key::kEsc) {
        detail::Fail(err::kEsc);
        return -1;
      }
      if (k == back)
        current = Step(menu, current, -1);
      else if (k == forward)
        current = Step(menu, current, 1);
      else if (k == key::kHome)
        current = Step(menu, -1, 1);
      else if (k == key::kEnd)
        current = Step(menu, 0, -1);
      else if (k == key::kEnter)
        chosen = current;
      else if (detail::TypesChar(k))
        chosen = QuickItem(menu, KeyChar(k));
    }
    if (chosen < 0) continue;
    current = chosen;
    // Shows the bar on the chosen item before its action runs or the menu returns.
    DrawAll(area, menu, current);
    const MenuItem& item = menu.items[current];
    if (item.action) {
      item.action();
      // An action without this flag returns to the loop, which redraws all the items; an item
      // without an action ends the menu.
      if (!(item.flags & kItemEndsMenu)) continue;
    }
    detail::Ok();
    return item.tag;
  }
}

}  // namespace kvt::textwin
