// The timer table's editor: the 21 timers with their names, units, defaults
// and descriptions; only the number of steps is edited.
#include <algorithm>

#include "common/format.h"
#include "common/tables_cfg.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/edit_cells.h"
#include "stnprog/edit_labels.h"
#include "stnprog/vr_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kInnerCols = 70, kInnerRows = 17, kTopRow = 4;
constexpr int kValueChars = 2, kNameChars = 3, kUnitChars = 6, kDescriptionChars = 40;
constexpr int kMostSteps = 10;

// The most steps a timer takes on screen: 10, or fewer when its steps are so
// long that ten would not fit the exchange's 16-bit slot (eighths of a second).
int MostSteps(int unit) { return unit > 0 ? std::min(kMostSteps, 0xFFFF / (2 * unit)) : kMostSteps; }

}  // namespace

void VrTbl::Edit(const common::ColorSets& colors) {
  int top = kTopRow, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kInnerCols, kInnerRows, top, left, bottom, right);
  grid::GridTbl grid(5, kRows, kVrTitle, nullptr, colors.BoxGrey, false, true, top, left, bottom, right, false);

  // The steps are shown as text so that a timer loaded as 0 reads "0" (a
  // number column would leave it blank) until the user changes it.
  TextCells names(kRows, kNameChars), values(kRows, kValueChars), units(kRows, kUnitChars),
      descriptions(kRows, kDescriptionChars);
  for (int r = 0; r < kRows; ++r) {
    names.Set(r, Name(r));
    values.Set(r, NumberText(Value[r], kValueChars));
    units.Set(r, UnitText(r));
    descriptions.Set(r, Description(r));
  }
  const grid::GridColDef defs[] = {
      {0, kNameChars, grid::CELL_TEXT, "Пара-;метр"_cp, names.Rows()},
      {1, kValueChars, grid::CELL_TEXT, ";Установка"_cp, values.Rows(), 0, "%%",
       [this, &grid, &colors](std::string& text) {
         const int most = MostSteps(Unit[grid.View().curRow]);
         return RangeCheck(1, most, common::Format("Разрешен ввод значения от 1 до %i"_cp, most), colors.BoxBlue)(text);
       }},
      {0, kUnitChars, grid::CELL_TEXT, "Еди-;ница"_cp, units.Rows()},
      {0, kValueChars, grid::CELL_INT, "Умол-;чание"_cp, Default},
      {0, kDescriptionChars, grid::CELL_TEXT, "Краткое описание параметра"_cp, descriptions.Rows()},
  };
  grid.AddCols(defs);
  grid.SetFixedCols(4);
  if (RunGrid(grid, colors) != 1) return;
  for (int r = 0; r < kRows; ++r)
    if (values.Changed(r)) Value[r] = static_cast<int16_t>(common::ReadDecimal(values.Row(r).c_str()));
}

}  // namespace kvt::stnprog
