// Menus in the active window, defined as a table of items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvt::textwin {

// Item flags.
inline constexpr int kItemNoSelect = 2;   // shown, cannot be chosen
inline constexpr int kItemEndsMenu = 16;  // choosing it ends the menu even after its action

struct MenuItem {
  int row = 0, col = 0;  // inner position in the active window
  std::string text;      // CP866
  uint8_t quick = 0;     // quick-selection character (0: none), any case
  int tag = 0;
  int flags = 0;
  // Run when the item is chosen. An item with an action keeps the menu
  // running unless it has kItemEndsMenu; an item without one ends it.
  std::function<void()> action;
};

enum class MenuLayout { Horizontal, Vertical };

struct MenuAttrs {
  uint8_t text = 0x07;   // selectable items
  uint8_t quick = 0x0F;  // the quick-selection character in them
  uint8_t noSel = 0x08;  // items that cannot be chosen
  uint8_t bar = 0x70;    // the highlighted item
};

struct Menu {
  std::vector<MenuItem> items;
  int firstTag = 0;  // highlighted at the start (else the first selectable item)
  MenuLayout layout = MenuLayout::Vertical;
  MenuAttrs attrs;
};

// Runs the menu: arrows move the bar (Up/Down in a vertical menu,
// Left/Right in a horizontal one, Home/End to the ends), Enter or an item's
// quick key chooses, Esc leaves. With the pointer mouse level a click on an
// item chooses it. Returns the tag of the item that ended the menu, or -1:
// error 1 after Esc, 4 no window, 5 an item outside it, 13 nothing
// selectable, 14 no items.
int RunMenu(const Menu& menu);

}  // namespace kvt::textwin
