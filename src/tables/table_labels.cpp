/*
 * Formats the window titles and entry codes that depend on a number or a menu item.
 */
#include "tables/table_labels.h"

#include <cstring>

#include "common/format.h"
#include "tables/nav_tbl.h"

namespace kvt::stnprog {

std::string DirectionTitle(int t, const char* itemText) {
  const char* name = itemText;
  // An item without two leading blanks, even an empty one, is kept whole.
  if (t != NavTbl::kIntercom && std::strncmp(name, "  ", 2) == 0) name += 2;
  return common::Format("[ Наведение %s]"_cp, name);
}

std::string PhonebookTitle(int n) { return common::Format("[ Записная книжка АЛ%02i ]"_cp, n); }

std::string PhonebookCode(int e) { return common::Format("%03i", e); }

}  // namespace kvt::stnprog
