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
using grid::CELL_TEXT;

constexpr const char* kTypes[] = {"A", "B", "C"};
constexpr int kTypeWidth = 5;
constexpr const char* kSortings[] = {"N - по аппаратным номерам"_cp, "P - по программным номерам"_cp};
constexpr int kSortingWidth = 25;

// The table's window: one row below and two columns right of the cursor, 30
// columns by 10 rows as far as the screen allows.
void PlaceTable(int& top, int& left, int& bottom, int& right) {
  int row, col;
  tw::GetCursor(row, col);
  top = row + 1;
  left = col + 2;
  dialogs::PlaceBox(28, 8, top, left, bottom, right);
}

void FillNumbers(int rows, int, int16_t* values) {
  for (int i = 0; i < rows; ++i) values[i] = static_cast<int16_t>(i + 1);
}

}  // namespace

void EditStationType(char* cell, const common::ColorSets& colors) {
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

  int top, left, bottom, right;
  PlaceTable(top, left, bottom, right);
  grid::GridTbl table(3, count, "", nullptr, colors.BoxBlue, false, true, top, left, bottom, right, false);
  const grid::GridColDef defs[] = {
      {0, 2, CELL_INT, "Номер;станции"_cp, numbers.Values(), 0, "##", {}, {}, 0},
      {1,
       1,
       CELL_TEXT,
       "Тип;станции"_cp,
       types.Rows(),
       0,
       "A",
       {},
       [&colors](char* cell, int, int) { EditStationType(cell, colors); },
       0},
      {1,
       1,
       CELL_TEXT,
       "Тип;  сортировки "_cp,
       sortings.Rows(),
       0,
       "A",
       {},
       [&colors, &table](char* cell, int row, int) { EditSorting(cell, table.Col(1).Cell(row), colors); },
       0},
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
