// The direction tables' editor: the ten rows of one trunk line's (or the
// intercom's) table, six extension cells a row, under a caption naming the
// table's default extension.
#include "stnprog/editors/nav_edit.h"

#include <string>

#include "common/format.h"
#include "common/tables_cfg.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "stnprog/editors/edit_labels.h"
#include "stnprog/tables/nav_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kInnerCols = 33, kInnerRows = 15, kTopRow = 4;
constexpr int kFirstExtension = 20;
constexpr const char* kHeaders[NavTbl::kCols] = {"  1 ", "  2 ", "  3 ", "  4 ", "  5 ", "  6 "};
constexpr char kRule = static_cast<char>(0xC4);  // "─"

}  // namespace

int CheckDirectionCell(const std::string& text, int extensions, const common::BoxColors& message) {
  if (text.find_first_not_of(' ') == std::string::npos) return 0;
  const long n = common::ReadDecimal(text.c_str());
  const int last = kFirstExtension - 1 + extensions;
  if (n >= kFirstExtension && n <= last) return 0;
  dialogs::AttnBox(common::Format("Разрешен ввод номера от %2i до %2i"_cp, kFirstExtension, last).c_str(), &message);
  return 1;
}

void EditDirections(NavTbl& nav, int t, const char* itemText, const StationEnv& env, const common::ColorSets& colors) {
  constexpr int kRows = NavTbl::kRows, kCols = NavTbl::kCols;
  const std::string rule(kInnerCols, kRule);
  const std::string defaultLine = common::Format("  NN АЛ (умолчание - %2iАЛ)"_cp, NavTbl::DefaultExtension(t));
  const char* const caption[] = {rule.c_str(), defaultLine.c_str(), "───┬────┬────┬────┬────┬────┬────"_cp, ""};
  int top = kTopRow, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kInnerCols, kInnerRows, top, left, bottom, right);
  const std::string title = DirectionTitle(t, itemText);
  grid::GridTbl grid(kCols + 1, kRows, title.c_str(), caption, colors.BoxGrey, false, false, top, left, bottom, right,
                     false);

  TextCells labels(kRows, 1);
  for (int r = 0; r < kRows; ++r) labels.Set(r, NavTbl::RowLabel(r));
  grid.AddCol({0, 1, grid::CELL_TEXT, " N ", labels.Rows()});
  const int extensions = env.Extensions;
  const common::BoxColors& message = colors.BoxBlue;
  const grid::CellCheckFn check = [extensions, &message](std::string& text) {
    return CheckDirectionCell(text, extensions, message);
  };
  for (int j = 0; j < kCols; ++j) grid.AddCol({1, 2, grid::CELL_INT, kHeaders[j], &nav.Cell(t, 0, j), 0, "%%", check});
  grid.SetFixedCols(kCols);
  RunGrid(grid, colors);
}

}  // namespace kvt::stnprog
