/*
 * Finds a table's entry by section number, scanning the list from its start.
 */
#include "tables/table_list.h"

namespace kvt::stnprog {

const TableEntry* TableOfSection(int tt) {
  for (const TableEntry& e : kTableList)
    if (e.Texts.Section == tt) return &e;
  return nullptr;
}

}  // namespace kvt::stnprog
