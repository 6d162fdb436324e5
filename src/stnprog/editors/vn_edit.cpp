// The editors of the external numbers: the common phonebook (its three
// groups side by side, each a code column and a number column) and the
// alarm numbers.
#include "stnprog/editors/vn_edit.h"

#include <memory>
#include <vector>

#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "stnprog/editors/edit_labels.h"
#include "stnprog/tables/vn_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kBookInnerCols = 68, kAlarmInnerCols = 37, kInnerRows = 13;
constexpr int kCodeChars = 3;
constexpr const char* kNumberTemplate = "%%%%%%%%%%%%%%%%";

// A group's code labels and its numbers as the grid's row texts.
struct GroupCells {
  GroupCells(const VnTbl& vn, int group)
      : group(group), codes(NumberBook::kEntries, kCodeChars), numbers(NumberBook::kEntries, NumberBook::kDigits) {
    for (int e = 0; e < NumberBook::kEntries; ++e) codes.Set(e, VnTbl::ScreenCode(group, e));
    numbers.SetAll(vn.Group[group].Entry);
  }
  void AddTo(grid::GridTbl& grid, const char* codeHeader, const char* numberHeader) {
    grid.AddCol({0, kCodeChars, grid::CELL_TEXT, codeHeader, codes.Rows()});
    grid.AddCol({1, NumberBook::kDigits, grid::CELL_TEXT, numberHeader, numbers.Rows(), 0, kNumberTemplate});
  }
  int group;
  TextCells codes, numbers;
};

// One grid over the groups from first to last: shown, and kept changes stored.
void EditGroups(VnTbl& vn, int first, int last, int innerCols, const char* title, const char* codeHeader,
                const char* numberHeader, const common::ColorSets& colors) {
  int top = -1, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(innerCols, kInnerRows, top, left, bottom, right);
  const int groups = last - first + 1;
  grid::GridTbl grid(2 * groups, NumberBook::kEntries, title, nullptr, colors.BoxGrey, false, false, top, left, bottom,
                     right, false);
  std::vector<std::unique_ptr<GroupCells>> cells;
  for (int g = first; g <= last; ++g) {
    cells.push_back(std::make_unique<GroupCells>(vn, g));
    cells.back()->AddTo(grid, codeHeader, numberHeader);
  }
  grid.SetFixedCols(2 * groups - 1);
  if (RunGrid(grid, colors) != 1) return;
  for (const auto& c : cells) c->numbers.StoreChangedInto(vn.Group[c->group].Entry);
}

}  // namespace

void EditCommonBook(VnTbl& vn, const common::ColorSets& colors) {
  EditGroups(vn, 0, VnTbl::kAlarmGroup - 1, kBookInnerCols, kCommonBookTitle, " Код "_cp, ";Номер"_cp, colors);
}

void EditAlarmNumbers(VnTbl& vn, const common::ColorSets& colors) {
  EditGroups(vn, VnTbl::kAlarmGroup, VnTbl::kAlarmGroup, kAlarmInnerCols, kAlarmTitle, "   Код   "_cp,
             ";          Номер          "_cp, colors);
}

}  // namespace kvt::stnprog
