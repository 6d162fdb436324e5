// The editors of the external numbers: the common phonebook (its three
// groups side by side, each a code column and a number column) and the
// alarm numbers.
#include "stnprog/editors/vn_edit.h"

#include <string>
#include <vector>

#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/table_labels.h"
#include "tables/vn_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kBookInnerCols = 68, kAlarmInnerCols = 37, kInnerRows = 13;

// One grid over the groups from first to last, each the table's columns
// over its entries: shown, and kept changes stored.
void EditGroups(VnTbl& vn, int first, int last, int innerCols, const char* title, bool alarm,
                const common::ColorSets& colors) {
  std::vector<CellAccess> access;
  for (int g = first; g <= last; ++g)
    for (const ExternalColumn& c : vn.Columns)
      access.push_back(EntryAccess(c, vn.Group[g].Entry, [g](int e) { return VnTbl::ScreenCode(g, e); }));
  const int cols = static_cast<int>(access.size());
  grid::GridTbl grid =
      PlacedGrid({.Cols = cols, .Rows = ExternalGroup::kEntries, .Title = title}, innerCols, kInnerRows, colors);
  std::size_t k = 0;
  for (int g = first; g <= last; ++g)
    for (const ExternalColumn& c : vn.Columns)
      grid.AddCol(EntryColumn(c, access[k++], alarm ? c.Grid.AlarmHeader : c.Grid.BookHeader));
  grid.SetFixedCols(cols - 1);
  RunGrid(grid, colors);
}

}  // namespace

void EditCommonBook(VnTbl& vn, const common::ColorSets& colors) {
  EditGroups(vn, 0, VnTbl::kAlarmGroup - 1, kBookInnerCols, kCommonBookTitle, false, colors);
}

void EditAlarmNumbers(VnTbl& vn, const common::ColorSets& colors) {
  EditGroups(vn, VnTbl::kAlarmGroup, VnTbl::kAlarmGroup, kAlarmInnerCols, kAlarmTitle, true, colors);
}

}  // namespace kvt::stnprog
