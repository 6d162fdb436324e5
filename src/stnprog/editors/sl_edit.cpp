// The trunk-line table's editor: one row a trunk line under the nine caption
// lines; which columns may be edited depends on the exchange's software.
#include "stnprog/editors/sl_edit.h"

#include <algorithm>
#include <iterator>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "stnprog/tables/sl_tbl.h"
#include "stnprog/tables/table_labels.h"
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

// The texts the grid shows beside the table's own data: the row labels, and
// the exit digits (one character of the table each) as texts to edit.
struct RowTexts {
  std::string Labels[SlTbl::kRows], Exit[SlTbl::kRows];
};

grid::GridColDef FlagColumn(bool editable, const char* header, int16_t* data, const grid::CellCheckFn& check) {
  return {.editable = editable,
          .type = grid::CELL_INT,
          .header = header,
          .data = data,
          .templ = "%",
          .check = check,
          .toggle = true};
}

// The columns under the caption, in the order of SlColumn; the later ones may be edited only with
// newer software.
void AddColumns(grid::GridTbl& grid, SlTbl& sl, RowTexts& texts, Version version, const common::ColorSets& colors) {
  const bool newer = version.EditsLongTrunkRecord(), newest = version.EditsTariffFlag();
  const grid::CellCheckFn flag = FlagCheck(colors.BoxBlue);
  const grid::GridColDef defs[] = {
      {.editable = true,
       .width = SlTbl::kCityChars,
       .header = "          ",
       .data = sl.CityNumber,
       .templ = "%%%%%%%%%%"},
      {.width = kLabelChars, .header = "   ", .data = texts.Labels, .templ = "???"},
      FlagColumn(true, " 11+ ", sl.BanOutAll, flag),
      FlagColumn(true, " 12+ ", sl.BanOut9, flag),
      FlagColumn(true, " 13+ ", sl.BanOffT27, flag),
      FlagColumn(newer, " 14+  ", sl.FaxMode, flag),
      FlagColumn(newest, " 15+  ", sl.NoTariffIn, flag),
      {.editable = newer, .header = " 8_+ ", .data = texts.Exit, .templ = "%", .check = ExitDigitCheck(colors.BoxBlue)},
      {.editable = newer,
       .type = grid::CELL_INT,
       .header = "9_+",
       .data = sl.LineType,
       .templ = "%",
       .check = RangeCheck(1, 3, "Тип СЛ от 1 до 3"_cp, colors.BoxBlue)},
      {.editable = newer,
       .width = SlTbl::kDialChars,
       .header = "               ",
       .data = sl.DialBuffer,
       .templ = "%%%%%%%%"},
  };
  static_assert(std::size(defs) == kSlColumns, "one column for each of the caption's");
  grid.AddCols(defs);
}

}  // namespace

void EditTrunkLines(SlTbl& sl, const StationEnv& env, const common::ColorSets& colors) {
  const int rows = std::clamp(sl.Rows, 0, SlTbl::kRows);
  grid::GridTbl grid = PlacedGrid({.Cols = kSlColumns, .Rows = rows, .Title = kSlTitle, .Caption = kSlCaption},
                                  kInnerCols, rows + kCaptionRows, colors, kTopRow);
  sl.LoadCityNumbers(SlTbl::kCityFile);
  RowTexts texts;
  for (int i = 0; i < rows; ++i) {
    texts.Labels[i] = kSlRowLabels[i];
    texts.Exit[i] = std::string(1, sl.ExitDigit[i]);
  }
  AddColumns(grid, sl, texts, VersionValue(env.Version), colors);
  grid.SetFixedCols(kSlColumns - 1);
  if (RunGrid(grid, colors) != 1) return;
  for (int i = 0; i < rows; ++i)
    if (!texts.Exit[i].empty()) sl.ExitDigit[i] = texts.Exit[i][0];
  if (!sl.SaveCityNumbers(SlTbl::kCityFile))
    dialogs::AttnBox(common::Format("Городские номера СЛ не записаны в файл %s"_cp, SlTbl::kCityFile).c_str(),
                     &colors.BoxBlue);
}

}  // namespace kvt::stnprog
