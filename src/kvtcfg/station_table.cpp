#include "kvtcfg/station_table.h"

#include <cstring>

#include "dialogs/dialogs.h"
#include "grid/cif_tbl.h"
#include "grid/grid.h"
#include "kvtcfg/form_buffers.h"
#include "kvtcfg/station_letters.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace {

namespace tw = textwin;
using grid::CELL_INT;

constexpr const char* kTypes[] = {"A", "B", "C"};
constexpr int kTypeWidth = 5;
// What F4's standard editor takes in a type cell: a station type only (either
// case; the sorting decides the case that is saved).
constexpr const char* kTypeTemplate = "<ABCabc>";
// Each line must begin with the letter that LetterOf tests for, since EditSorting stores that
// first character; the rest is only shown.
constexpr const char* kSortings[] = {"N - по аппаратным номерам"_cp, "P - по программным номерам"_cp};
constexpr int kSortingWidth = 25;

// The table's window: one row below and two columns right of the cursor, 30
// columns by 10 rows as far as the screen allows.
dialogs::Box PlaceTable() {
  int row, col;
  tw::GetCursor(row, col);
  return dialogs::PlaceBox(28, 8, row + 1, col + 2);
}

void FillNumbers(int rows, int, int16_t* values) {
  for (int i = 0; i < rows; ++i) values[i] = static_cast<int16_t>(i + 1);
}

}  // namespace

void EditStationType(char* cell, const common::ColorSets& colors) {
  // A negative result leaves the cell alone. Only the first character is replaced, so the
  // terminator set by LoadStations stays.
  const int chosen = dialogs::PickNear(kTypeWidth, 3, kTypes, colors.MenuGrey);
  if (chosen >= 0) cell[0] = kTypes[chosen][0];
}

void EditSorting(char* cell, const char* typeCell, const common::ColorSets& colors) {
  if (std::strcmp(typeCell, "A") == 0) {
    cell[0] = 'N';
    return;
  }
  const int chosen = dialogs::PickNear(kSortingWidth, 2, kSortings, colors.MenuGrey);
  if (chosen >= 0) cell[0] = kSortings[chosen][0];
}

bool RunStationTable(int count, char* stationsBuf, const common::ColorSets& colors) {
  char* letters = stationsBuf + FormBuffers::kLettersAt;
  grid::CifIntTbl numbers(count, 0, 0, FillNumbers);
  grid::CifStrTbl types(count, 1, ' ');
  grid::CifStrTbl sortings(count, 1, ' ');
  LoadStations(letters, count, types.Rows(), sortings.Rows());

  grid::GridTbl table({.Cols = 3, .Rows = count, .Title = "", .VBar = true}, colors.BoxBlue, PlaceTable());
  const grid::GridColDef defs[] = {
      {.width = 2, .type = CELL_INT, .header = "Номер;станции"_cp, .data = numbers.Values(), .templ = "##"},
      {.editable = true,
       .header = "Тип;станции"_cp,
       .data = types.Rows(),
       .templ = kTypeTemplate,
       .editor = [&colors](char* cell, int, int) { EditStationType(cell, colors); }},
      {.editable = true,
       .header = "Тип;  сортировки "_cp,
       .data = sortings.Rows(),
       .templ = "A",
       .editor = [&colors, &table](char* cell, int row, int) { EditSorting(cell, table.Col(1).Cell(row), colors); }},
  };
  table.AddCols(defs);
  table.SetFixedCols(2);
  table.Col(1).ColChanged = 1;  // the types are always written back
  table.AllowF4(true);
  const bool saved = table.EditGrid(colors.MenuBlue, true) == 1;
  if (saved) {
    table.StoreChanged();
    StoreLetters(letters, count, types.Rows(), sortings.Rows());
  }
  tw::ClearMouseCounts();  // what the mouse did in the table stays there
  return saved;
}

}  // namespace kvt::kvtcfg
