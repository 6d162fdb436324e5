/*
 * Builds two grid editors over the external numbers in p.T.vn: one shows the three phonebook
 * groups side by side, the other the alarm group alone. GroupRows prepares a group's code labels
 * and the rows over its numbers, and the column helpers pass pointers to them to the grid. Those
 * rows must therefore stay alive and unmoved until RunTableGrid returns.
 */
#include "stnprog/vn_edit.h"

#include <memory>
#include <vector>

#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/table_grid.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kBookInnerCols = 68, kAlarmInnerCols = 37, kInnerRows = 13;
constexpr int kCodeWidth = 3;
// One template sign for each of the 16 characters of a number.
constexpr const char* kNumberTemplate = "%%%%%%%%%%%%%%%%";

// The code labels of a group and the rows over its numbers.
struct GroupRows {
  GroupRows(VnTbl& vn, int g)
      : codes(NumberBook::kEntries, kCodeWidth, [g](int e) { return VnTbl::ScreenCode(g, e); }),
        numbers(vn.Group[g].Entry, NumberBook::kEntries, NumberBook::kDigits) {}
  GridRows codes, numbers;
};

// The leading 0 makes the labels display-only, where NumberCol has 1 for an editable column.
grid::GridColDef CodeCol(const char* header, GroupRows& rows) {
  return {0, kCodeWidth, grid::CELL_TEXT, header, rows.codes.Data()};
}

grid::GridColDef NumberCol(const char* header, GroupRows& rows) {
  return {1, NumberBook::kDigits, grid::CELL_TEXT, header, rows.numbers.Data(), 0, kNumberTemplate};
}

}  // namespace

// Each grid row holds the same entry of all three groups: row 3 shows codes 073, 083 and 093.
void EditCommonBook(Stnprog& p) {
  int top = -1, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kBookInnerCols, kInnerRows, top, left, bottom, right);
  grid::GridTbl g(6, NumberBook::kEntries, "[ Общая записная книжка ]"_cp, nullptr, p.Colors.BoxGrey, false, false, top,
                  left, bottom, right, false);
  // Held through pointers so that growth of the vector does not move a GroupRows whose data the
  // columns already refer to.
  std::vector<std::unique_ptr<GroupRows>> groups;
  for (int group = 0; group < VnTbl::kAlarmGroup; ++group) {
    groups.push_back(std::make_unique<GroupRows>(p.T.vn, group));
    g.AddCol(CodeCol(" Код "_cp, *groups.back()));
    g.AddCol(NumberCol(";Номер"_cp, *groups.back()));
  }
  g.SetFixedCols(5);
  RunTableGrid(g, p);
}

void EditAlarmNumbers(Stnprog& p) {
  int top = -1, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kAlarmInnerCols, kInnerRows, top, left, bottom, right);
  grid::GridTbl g(2, NumberBook::kEntries, "[ Номера охранной сигнализации]"_cp, nullptr, p.Colors.BoxGrey, false, false,
                  top, left, bottom, right, false);
  GroupRows rows(p.T.vn, VnTbl::kAlarmGroup);
  g.AddCol(CodeCol("   Код   "_cp, rows));
  g.AddCol(NumberCol(";          Номер          "_cp, rows));
  g.SetFixedCols(1);
  RunTableGrid(g, p);
}

}  // namespace kvt::stnprog
