// The timer table's editor: the 21 timers with their names, units, defaults
// and descriptions; only the number of steps is edited.
#include "stnprog/editors/vr_edit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/format.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/table_labels.h"
#include "tables/vr_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kInnerCols = 70, kInnerRows = 17, kTopRow = 4;
constexpr int kMostSteps = 10;

// The most steps a timer takes on screen: 10, or fewer when its steps are so
// long that ten would not fit the column's slot.
int MostSteps(const TimerColumn& c, int unit) { return std::min(kMostSteps, c.StepsFitting(unit)); }

// A grid column's way to the rows: the row's text, or the column's get and
// set functions on the timer.
CellAccess AccessOf(const TimerColumn& c, VrTbl& vr) {
  const TimerField f = c.Field;
  if (f.RowText) return {.Text = {.Get = [f](int r) { return std::string(f.RowText(r)); }, .Set = {}}, .Number = {}};
  grid::NumberAccess number{.Get = [&vr, f](int r) { return f.GetValue(vr.Row[r]); }, .Set = {}};
  if (c.Grid.Editable) number.Set = [&vr, f](int r, int16_t v) { f.SetValue(vr.Row[r], v); };
  return {.Text = {}, .Number = number};
}

grid::CellCheckFn CellCheckOf(const TimerColumn& c, const VrTbl& vr, const grid::GridTbl& grid,
                              const common::ColorSets& colors) {
  if (c.Grid.Check != TimerCheck::Steps) return {};
  return [&c, &vr, &grid, &colors](std::string& text) {
    const int most = MostSteps(c, vr.Row[grid.View().curRow].Unit);
    return RangeCheck(1, most, common::Format("Разрешен ввод значения от 1 до %i"_cp, most), colors.BoxBlue)(text);
  };
}

}  // namespace

void EditTimers(VrTbl& vr, const common::ColorSets& colors) {
  std::vector<const TimerColumn*> shown;
  for (const TimerColumn& c : vr.Columns)
    if (c.Grid.Width > 0) shown.push_back(&c);
  const int cols = static_cast<int>(shown.size());
  grid::GridTbl grid = PlacedGrid({.Cols = cols, .Rows = VrTbl::kRows, .Title = kVrTitle, .VBar = true}, kInnerCols,
                                  kInnerRows, colors, kTopRow);
  std::vector<CellAccess> access;
  for (const TimerColumn* c : shown) access.push_back(AccessOf(*c, vr));
  std::vector<grid::GridColDef> defs;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const TimerColumn& c = *shown[k];
    grid::GridColDef& d = defs.emplace_back(ListColumn(c, access[k]));
    d.editable = c.Grid.Editable;
    d.check = CellCheckOf(c, vr, grid, colors);
    d.showZero = c.Grid.ShowZero;
  }
  grid.AddCols(defs.data());
  grid.SetFixedCols(cols - 1);
  RunGrid(grid, colors);
}

}  // namespace kvt::stnprog
