// The trunk-line table's editor: one row a trunk line under the nine caption
// lines; which columns may be edited depends on the exchange's software.
#include "stnprog/editors/sl_edit.h"

#include <algorithm>
#include <vector>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/sl_tbl.h"
#include "tables/table_labels.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kCaptionRows = 11, kTopRow = 4;

// A yes/no cell: "1", "0", a blank or nothing (a blank counts as 0).
grid::CellCheckFn FlagCheck(const common::BoxColors& colors) {
  return [&colors](std::string& text) {
    if (text.empty() || text[0] == '1' || text[0] == '0' || text[0] == ' ') return 0;
    dialogs::AttnBox("Разрешен ввод 1,0 или пробела"_cp, &colors);
    return 1;
  };
}

// The exit digit is a digit: the exchange has no blank for it (its record
// would read back as "0"), and the parameter file holds a digit there.
grid::CellCheckFn ExitDigitCheck(const common::BoxColors& colors) {
  return [&colors](std::string& text) {
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') return 0;
    dialogs::AttnBox("Разрешен ввод цифры от 0 до 9"_cp, &colors);
    return 1;
  };
}

grid::CellCheckFn CellCheckOf(CellCheck check, const common::BoxColors& colors) {
  switch (check) {
    case CellCheck::Flag: return FlagCheck(colors);
    case CellCheck::Digit: return ExitDigitCheck(colors);
    case CellCheck::LineType: return RangeCheck(1, 3, "Тип СЛ от 1 до 3"_cp, colors);
    case CellCheck::None: break;
  }
  return {};
}

// A grid column's way to the rows' field: through the column's get and set
// functions, or the rows' labels.
CellAccess AccessOf(const TrunkColumn& c, SlTbl& sl) {
  if (c.Grid.RowLabel)
    return {.Text = {.Get = [](int r) { return std::string(kSlRowLabels[r]); }, .Set = {}}, .Number = {}};
  const TrunkField f = c.Field;
  if (c.Grid.Number)
    return {.Text = {},
            .Number = {.Get = [&sl, f](int r) { return f.GetValue(sl.Line[r]); },
                       .Set = [&sl, f](int r, int16_t v) { f.SetValue(sl.Line[r], v); }}};
  return {.Text = {.Get = [&sl, f](int r) { return f.GetText(sl.Line[r]); },
                   .Set = [&sl, f](int r, const std::string& t) { f.SetText(sl.Line[r], t); }},
          .Number = {}};
}

// The grid's columns from the table's (access one for each); the later ones
// may be edited only with newer software.
std::vector<grid::GridColDef> ColumnDefs(SlTbl& sl, const std::vector<CellAccess>& access, Version version,
                                         const common::ColorSets& colors) {
  std::vector<grid::GridColDef> defs;
  for (std::size_t k = 0; k < sl.Columns.size(); ++k) {
    const TrunkColumn& c = sl.Columns[k];
    grid::GridColDef& d = defs.emplace_back(ListColumn(c, access[k]));
    d.editable = c.EditableWith(version);
    d.check = CellCheckOf(c.Grid.Check, colors.BoxBlue);
    d.toggle = c.Grid.Toggle;
  }
  return defs;
}

}  // namespace

void EditTrunkLines(SlTbl& sl, const StationEnv& env, const common::ColorSets& colors) {
  const int rows = std::clamp(sl.Rows, 0, SlTbl::kRows);
  std::vector<CellAccess> access;
  for (const TrunkColumn& c : sl.Columns) access.push_back(AccessOf(c, sl));
  const std::vector<grid::GridColDef> defs = ColumnDefs(sl, access, VersionValue(env.Version), colors);
  const int cols = static_cast<int>(defs.size());
  // The last column's rule stands on the box's border.
  grid::GridTbl grid = PlacedGrid({.Cols = cols, .Rows = rows, .Title = kSlTitle, .Caption = kSlCaption},
                                  ColumnsWidth(sl.Columns) - 1, rows + kCaptionRows, colors, kTopRow);
  sl.LoadCityNumbers(SlTbl::kCityFile);
  grid.AddCols(defs.data());
  grid.SetFixedCols(cols - 1);
  if (RunGrid(grid, colors) != 1) return;
  if (!sl.SaveCityNumbers(SlTbl::kCityFile))
    dialogs::AttnBox(common::Format("Городские номера СЛ не записаны в файл %s"_cp, SlTbl::kCityFile).c_str(),
                     &colors.BoxBlue);
}

}  // namespace kvt::stnprog
