// The timer table's editor: the 21 timers with their names, units, defaults
// and descriptions; only the number of steps is edited.
#include "stnprog/editors/vr_edit.h"

#include <algorithm>

#include "common/format.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/table_labels.h"
#include "tables/vr_tbl.h"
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

void EditTimers(VrTbl& vr, const common::ColorSets& colors) {
  constexpr int kRows = VrTbl::kRows;
  grid::GridTbl grid =
      PlacedGrid({.Cols = 5, .Rows = kRows, .Title = kVrTitle, .VBar = true}, kInnerCols, kInnerRows, colors, kTopRow);
  std::string names[kRows], units[kRows], descriptions[kRows];
  for (int r = 0; r < kRows; ++r) {
    names[r] = VrTbl::Name(r);
    units[r] = VrTbl::UnitText(r);
    descriptions[r] = VrTbl::Description(r);
  }
  // The steps edited and the defaults shown, through the timers' rows.
  const grid::NumberAccess value{.Get = [&vr](int r) { return vr.Row[r].Value; },
                                 .Set = [&vr](int r, int16_t v) { vr.Row[r].Value = v; }};
  const grid::NumberAccess fallback{.Get = [&vr](int r) { return vr.Row[r].Default; }, .Set = {}};
  // A timer loaded as 0 reads "0" until the user changes it.
  const grid::GridColDef defs[] = {
      {.width = kNameChars, .header = "Пара-;метр"_cp, .data = names},
      {.editable = true,
       .width = kValueChars,
       .type = grid::CELL_INT,
       .header = ";Установка"_cp,
       .data = &value,
       .templ = "%%",
       .check =
           [&vr, &grid, &colors](std::string& text) {
             const int most = MostSteps(vr.Row[grid.View().curRow].Unit);
             return RangeCheck(1, most, common::Format("Разрешен ввод значения от 1 до %i"_cp, most),
                               colors.BoxBlue)(text);
           },
       .showZero = true},
      {.width = kUnitChars, .header = "Еди-;ница"_cp, .data = units},
      {.width = kValueChars, .type = grid::CELL_INT, .header = "Умол-;чание"_cp, .data = &fallback},
      {.width = kDescriptionChars, .header = "Краткое описание параметра"_cp, .data = descriptions},
  };
  grid.AddCols(defs);
  grid.SetFixedCols(4);
  RunGrid(grid, colors);
}

}  // namespace kvt::stnprog
