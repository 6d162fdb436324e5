// The trunk-line table's editor: one row a trunk line under the nine caption
// lines; which columns may be edited depends on the exchange's software.
#include "stnprog/editors/sl_edit.h"

#include <algorithm>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "stnprog/editors/edit_labels.h"
#include "stnprog/tables/sl_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kInnerCols = 72, kCaptionRows = 11, kTopRow = 4;
constexpr int kLabelChars = 3;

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

}  // namespace

void EditTrunkLines(SlTbl& sl, const StationEnv& env, const common::ColorSets& colors) {
  const int rows = std::clamp(sl.Rows, 0, SlTbl::kRows);
  int top = kTopRow, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kInnerCols, rows + kCaptionRows, top, left, bottom, right);
  grid::GridTbl grid(10, rows, kSlTitle, kSlCaption, colors.BoxGrey, false, false, top, left, bottom, right, false);
  sl.LoadCityNumbers(SlTbl::kCityFile);

  const double version = VersionValue(env.Version);
  const int16_t newer = version > 10.0, newest = version > 12.2;
  TextCells city(rows, SlTbl::kCityChars), labels(rows, kLabelChars), exit(rows, 1), dial(rows, SlTbl::kDialChars);
  city.SetAll(sl.CityNumber);
  dial.SetAll(sl.DialBuffer);
  for (int i = 0; i < rows; ++i) {
    labels.Set(i, kSlRowLabels[i]);
    exit.Set(i, std::string(1, sl.ExitDigit[i]));
  }
  const grid::CellCheckFn flag = FlagCheck(colors.BoxBlue);
  const grid::GridColDef defs[] = {
      {1, SlTbl::kCityChars, grid::CELL_TEXT, "          ", city.Rows(), 0, "%%%%%%%%%%"},
      {0, kLabelChars, grid::CELL_TEXT, "   ", labels.Rows(), 0, "???"},
      {1, 1, grid::CELL_INT, " 11+ ", sl.BanOutAll, 0, "%", flag, {}, 1},
      {1, 1, grid::CELL_INT, " 12+ ", sl.BanOut9, 0, "%", flag, {}, 1},
      {1, 1, grid::CELL_INT, " 13+ ", sl.BanOffT27, 0, "%", flag, {}, 1},
      {newer, 1, grid::CELL_INT, " 14+  ", sl.FaxMode, 0, "%", flag, {}, 1},
      {newest, 1, grid::CELL_INT, " 15+  ", sl.NoTariffIn, 0, "%", flag, {}, 1},
      {newer, 1, grid::CELL_TEXT, " 8_+ ", exit.Rows(), 0, "%", ExitDigitCheck(colors.BoxBlue)},
      {newer, 1, grid::CELL_INT, "9_+", sl.LineType, 0, "%", RangeCheck(1, 3, "Тип СЛ от 1 до 3"_cp, colors.BoxBlue)},
      {newer, SlTbl::kDialChars, grid::CELL_TEXT, "               ", dial.Rows(), 0, "%%%%%%%%"},
  };
  grid.AddCols(defs);
  grid.SetFixedCols(9);
  if (RunGrid(grid, colors) != 1) return;
  city.StoreChangedInto(sl.CityNumber);
  dial.StoreChangedInto(sl.DialBuffer);
  for (int i = 0; i < rows; ++i)
    if (exit.Changed(i)) sl.ExitDigit[i] = exit.Row(i)[0];
  if (!sl.SaveCityNumbers(SlTbl::kCityFile))
    dialogs::AttnBox(common::Format("Городские номера СЛ не записаны в файл %s"_cp, SlTbl::kCityFile).c_str(),
                     &colors.BoxBlue);
}

}  // namespace kvt::stnprog
