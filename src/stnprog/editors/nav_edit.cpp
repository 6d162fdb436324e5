// The direction tables' editor: the ten rows of one trunk line's (or the
// intercom's) table, six extension cells a row, under a caption naming the
// table's default extension.
#include "stnprog/editors/nav_edit.h"

#include <string>

#include "common/format.h"
#include "common/format_fixed.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/nav_tbl.h"
#include "tables/table_labels.h"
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
  const std::string title = DirectionTitle(t, itemText);
  grid::GridTbl grid = PlacedGrid({.Cols = kCols + 1, .Rows = kRows, .Title = title.c_str(), .Caption = caption},
                                  kInnerCols, kInnerRows, colors, kTopRow);
  std::string labels[kRows];
  for (int r = 0; r < kRows; ++r) labels[r] = NavTbl::RowLabel(r);
  grid.AddCol({.width = 1, .header = " N ", .data = labels});
  const int extensions = env.Extensions;
  const common::BoxColors& message = colors.BoxBlue;
  const grid::CellCheckFn check = [extensions, &message](std::string& text) {
    return CheckDirectionCell(text, extensions, message);
  };
  for (int j = 0; j < kCols; ++j)
    grid.AddCol({.editable = true,
                 .width = 2,
                 .type = grid::CELL_INT,
                 .header = kHeaders[j],
                 .data = &nav.Cell(t, 0, j),
                 .templ = "%%",
                 .check = check});
  grid.SetFixedCols(kCols);
  RunGrid(grid, colors);
}

}  // namespace kvt::stnprog
