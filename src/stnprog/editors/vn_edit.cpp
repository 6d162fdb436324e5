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
constexpr int kCodeChars = 3;
constexpr const char* kNumberTemplate = "%%%%%%%%%%%%%%%%";

// The code labels of a group's ten entries.
std::vector<std::string> Codes(int group) {
  std::vector<std::string> codes;
  for (int e = 0; e < NumberBook::kEntries; ++e) codes.push_back(VnTbl::ScreenCode(group, e));
  return codes;
}

// One grid over the groups from first to last, each a code column and a
// number column over its entries: shown, and kept changes stored.
void EditGroups(VnTbl& vn, int first, int last, int innerCols, const char* title, const char* codeHeader,
                const char* numberHeader, const common::ColorSets& colors) {
  const int groups = last - first + 1;
  grid::GridTbl grid =
      PlacedGrid({.Cols = 2 * groups, .Rows = NumberBook::kEntries, .Title = title}, innerCols, kInnerRows, colors);
  std::vector<std::vector<std::string>> codes;
  codes.reserve(static_cast<std::size_t>(groups));
  for (int g = first; g <= last; ++g) {
    codes.push_back(Codes(g));
    grid.AddCol({.width = kCodeChars, .header = codeHeader, .data = codes.back().data()});
    grid.AddCol({.editable = true,
                 .width = NumberBook::kDigits,
                 .header = numberHeader,
                 .data = vn.Group[g].Entry,
                 .templ = kNumberTemplate});
  }
  grid.SetFixedCols(2 * groups - 1);
  RunGrid(grid, colors);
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
