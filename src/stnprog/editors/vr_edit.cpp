// The timer table's editor: the 21 timers with their names, units, defaults
// and descriptions; only the number of steps is edited.
#include "stnprog/editors/vr_edit.h"

#include "common/tables_cfg.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "stnprog/editors/edit_labels.h"
#include "stnprog/tables/vr_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kInnerCols = 70, kInnerRows = 17, kTopRow = 4;
constexpr int kValueChars = 2, kNameChars = 3, kUnitChars = 6, kDescriptionChars = 40;

}  // namespace

void EditTimers(VrTbl& vr, const common::ColorSets& colors) {
  constexpr int kRows = VrTbl::kRows;
  int top = kTopRow, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kInnerCols, kInnerRows, top, left, bottom, right);
  grid::GridTbl grid(5, kRows, kVrTitle, nullptr, colors.BoxGrey, false, true, top, left, bottom, right, false);

  // The steps are shown as text so that a timer loaded as 0 reads "0" (a
  // number column would leave it blank) until the user changes it.
  TextCells names(kRows, kNameChars), values(kRows, kValueChars), units(kRows, kUnitChars),
      descriptions(kRows, kDescriptionChars);
  for (int r = 0; r < kRows; ++r) {
    names.Set(r, VrTbl::Name(r));
    values.Set(r, NumberText(vr.Value[r], kValueChars));
    units.Set(r, VrTbl::UnitText(r));
    descriptions.Set(r, VrTbl::Description(r));
  }
  const grid::GridColDef defs[] = {
      {0, kNameChars, grid::CELL_TEXT, "Пара-;метр"_cp, names.Rows()},
      {1, kValueChars, grid::CELL_TEXT, ";Установка"_cp, values.Rows(), 0, "%%",
       RangeCheck(1, 10, "Разрешен ввод значения от 1 до 10"_cp, colors.BoxBlue)},
      {0, kUnitChars, grid::CELL_TEXT, "Еди-;ница"_cp, units.Rows()},
      {0, kValueChars, grid::CELL_INT, "Умол-;чание"_cp, vr.Default},
      {0, kDescriptionChars, grid::CELL_TEXT, "Краткое описание параметра"_cp, descriptions.Rows()},
  };
  grid.AddCols(defs);
  grid.SetFixedCols(4);
  if (RunGrid(grid, colors) != 1) return;
  for (int r = 0; r < kRows; ++r)
    if (values.Changed(r)) vr.Value[r] = static_cast<int16_t>(common::ReadDecimal(values.Row(r).c_str()));
}

}  // namespace kvt::stnprog
