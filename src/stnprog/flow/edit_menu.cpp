// EditTables: the menu " Коррекция  таблиц " and its sub-menu " Наведение ".
// Each item opens its table's editor; the sub-menu's items open the
// direction tables of the trunk lines and the intercom.
#include <functional>
#include <iterator>
#include <vector>

#include "dialogs/dialogs.h"
#include "stnprog/editors/editor_list.h"
#include "stnprog/editors/nav_edit.h"
#include "stnprog/flow/stnprog.h"
#include "tables/param_file.h"
#include "tables/table_labels.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

namespace tw = textwin;

namespace {

constexpr int kMainCols = 25, kMainRows = 10;
constexpr int kSubCols = 13, kSubRows = 9;

struct Item {
  const char* text;
  uint8_t quick;  // CP866
};

// The editors' items, then the main menu's end.
std::vector<Item> MainItems() {
  std::vector<Item> items;
  for (const EditorItem& e : kEditorItems) items.push_back({e.Text, e.Quick});
  items.push_back({"        Выход        "_cp, QuickKey("ы"_cp)});
  return items;
}

const Item kSubItems[] = {
    {kDirectionItems[0], QuickKey("1")},    {kDirectionItems[1], QuickKey("2")}, {kDirectionItems[2], QuickKey("3")},
    {kDirectionItems[3], QuickKey("4")},    {kDirectionItems[4], QuickKey("5")}, {kDirectionItems[5], QuickKey("6")},
    {kDirectionItems[6], QuickKey("Д"_cp)}, {" Выход "_cp, QuickKey("В"_cp)},
};

tw::MenuAttrs Attrs(const common::MenuColors& c) {
  return {common::Attr(c.Text), common::Attr(c.Hot), common::Attr(c.NoSel), common::Attr(c.Bar)};
}

// A menu that failed: its window closed, the error set; false, so that the
// run ends.
bool MenuFailed(Stnprog& p) {
  tw::CloseWindow();
  p.Err.SetErr("EditTables", common::ERR_CXL, "");
  return false;
}

bool OpenMenuWindow(const dialogs::Box& box, const common::MenuColors& c, const char* title) {
  return tw::OpenWindow(box.Top, box.Left, box.Bottom, box.Right, tw::kBorderSingle, common::Attr(c.Border),
                        common::Attr(c.Window)) &&
         tw::SetTitle(title, tw::kTitleCentre, common::Attr(c.Border));
}

// Which sub-menu items can be chosen: trunk lines 5 and 6 by the exchange's
// trunk lines, the intercom's table only when it has one.
bool SubItemSelectable(const Stnprog& p, int item) {
  if (item == 4) return p.Link.Trunks >= 5;
  if (item == 5) return p.Link.Trunks >= 6;
  if (item == 6) return (p.Link.StationFlags & 1) != 0;
  return true;
}

// A menu of `count` items for the window just opened; setUp gives each
// item but the last one (Выход) its action or flags.
tw::Menu BuildMenu(const Item* items, int count, int col, const common::MenuColors& c,
                   const std::function<void(int, tw::MenuItem&)>& setUp) {
  tw::Menu menu;
  menu.attrs = Attrs(c);
  for (int i = 0; i < count; ++i) {
    tw::MenuItem item;
    item.row = i + 1;
    item.col = col;
    item.text = items[i].text;
    item.quick = items[i].quick;
    item.tag = i + 1;
    if (i != count - 1) setUp(i, item);
    menu.items.push_back(std::move(item));
  }
  return menu;
}

// Runs the menu until an item without an action, Выход or Esc ends it:
// the tag of that item (-1 after Esc), or false after a failure.
bool RunUntilEnd(Stnprog& p, const tw::Menu& menu, int& tag) {
  tag = tw::RunMenu(menu);
  if (tag < 0 && tw::ErrorCode() != tw::err::kEsc) return MenuFailed(p);
  return true;
}

bool NavigationMenu(Stnprog& p, const tw::WindowInfo& main) {
  const common::MenuColors& c = p.Colors.MenuMagenta;
  if (!OpenMenuWindow(dialogs::PlaceBox(kSubCols, kSubRows, main.top + 5, main.right - 6), c, " Наведение "_cp))
    return MenuFailed(p);
  const tw::Menu menu =
      BuildMenu(kSubItems, static_cast<int>(std::size(kSubItems)), 3, c, [&p](int i, tw::MenuItem& item) {
        if (!SubItemSelectable(p, i)) item.flags = tw::kItemNoSelect;
        item.action = [&p, i] { EditDirections(p.T.nav, i, kSubItems[i].text, p.Env(), p.Colors); };
      });
  int tag = 0;
  if (!RunUntilEnd(p, menu, tag)) return false;
  tw::CloseWindow();
  return true;
}

// The main menu for the window just opened. The editors run inside it; the
// navigation item has no action, so choosing it ends the menu with its tag
// (navigationTag): its sub-menu then runs outside the menu, so that a failed
// sub-menu can end the run.
tw::Menu MainMenu(Stnprog& p, const common::MenuColors& c, int& navigationTag) {
  const std::vector<Item> items = MainItems();
  return BuildMenu(items.data(), static_cast<int>(items.size()), 2, c, [&](int i, tw::MenuItem& item) {
    const EditorFn open = kEditorItems[i].Open;
    if (open)
      item.action = [&p, open] { open(p.T, p.Env(), p.Colors); };
    else
      navigationTag = item.tag;
  });
}

// Where the tables the editors show came from, on the main frame over the
// menu: the exchange, a file, or (neither read) their defaults. A screen too
// small for it goes without.
void ShowTablesFrom(const Stnprog& p) {
  const std::string text =
      p.TablesFrom.empty() ? "Таблицы по умолчанию: не прочитаны ни из станции, ни из файла"_cp : p.TablesFrom;
  tw::CenterLine(1, text, common::Attr(p.Colors.BoxBlue.Text));
}

// The menu until its end is chosen; false when the run ends.
bool RunEditMenu(Stnprog& p) {
  const common::MenuColors& c = p.Colors.MenuCyan;
  if (!OpenMenuWindow(dialogs::PlaceBox(kMainCols, kMainRows), c, " Коррекция  таблиц "_cp)) return MenuFailed(p);
  tw::WindowInfo main;
  tw::ActiveWindowInfo(main);
  int navigationTag = 0;
  tw::Menu menu = MainMenu(p, c, navigationTag);
  // After the sub-menu the menu runs again with its bar on the same item.
  for (;;) {
    int tag = 0;
    if (!RunUntilEnd(p, menu, tag)) return false;
    if (tag != navigationTag) break;
    if (!NavigationMenu(p, main)) return false;
    menu.firstTag = tag;
  }
  tw::CloseWindow();
  return true;
}

}  // namespace

bool EditTables(Stnprog& p) {
  ShowTablesFrom(p);
  const std::string before = RenderParamFile(p.T, p.Env());
  const bool ok = RunEditMenu(p);
  p.Edited = RenderParamFile(p.T, p.Env()) != before;
  return ok;
}

}  // namespace kvt::stnprog
