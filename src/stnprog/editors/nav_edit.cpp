// The direction tables' editor: the ten rows of one trunk line's (or the
// intercom's) table, a column of the table's list each (the row's label and
// six extension cells), under a caption naming the table's default
// extension.
#include "stnprog/editors/nav_edit.h"

#include <string>
#include <vector>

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

constexpr int kHeadRows = 5, kTopRow = 4;  // the caption's three rows, the headers and their rule
constexpr int kFirstExtension = 20;
constexpr char kRule = static_cast<char>(0xC4);      // "─"
constexpr char kRuleDown = static_cast<char>(0xC2);  // "┬"

// A grid column's way to table t's rows: through the column's get and set
// functions, or the rows' labels.
CellAccess AccessOf(const DirectionColumn& c, DirectionRow* rows) {
  if (c.Grid.RowLabel)
    return {.Text = {.Get = [](int r) { return std::string(NavTbl::RowLabel(r)); }, .Set = {}}, .Number = {}};
  return {.Text = {}, .Number = FieldNumbers(c.Field, rows)};
}

// The caption's row over the columns: a rule across each, parted where the
// columns part.
std::string ColumnRule(std::span<const DirectionColumn> columns) {
  std::string rule;
  for (const DirectionColumn& c : columns) {
    if (!rule.empty()) rule += kRuleDown;
    rule += std::string(static_cast<std::size_t>(grid::DisplayWidth(c.Grid.Width, c.Grid.Header) - 1), kRule);
  }
  return rule;
}

}  // namespace

// A blank cell is accepted, so an entry can be left empty. Otherwise the number must belong to an
// existing extension: with 32 extensions, 20 to 51 pass. With none, the upper limit is 19 and
// every typed number is refused.
int CheckDirectionCell(const std::string& text, int extensions, const common::BoxColors& message) {
  if (text.find_first_not_of(' ') == std::string::npos) return 0;
  const long n = common::ReadDecimal(text.c_str());
  const int last = kFirstExtension - 1 + extensions;
  if (n >= kFirstExtension && n <= last) return 0;
  dialogs::AttnBox(common::Format("Разрешен ввод номера от %2i до %2i"_cp, kFirstExtension, last).c_str(), &message);
  return 1;
}

// The box is as wide as the columns, the last one's rule on its border.
void EditDirections(NavTbl& nav, int t, const char* itemText, const StationEnv& env, const common::ColorSets& colors) {
  const std::string columnRule = ColumnRule(nav.Columns);
  const int innerCols = static_cast<int>(columnRule.size());
  const std::string rule(static_cast<std::size_t>(innerCols), kRule);
  const std::string defaultLine = common::Format("  NN АЛ (умолчание - %2iАЛ)"_cp, NavTbl::DefaultExtension(t));
  const char* const caption[] = {rule.c_str(), defaultLine.c_str(), columnRule.c_str(), ""};
  const std::string title = DirectionTitle(t, itemText);
  const int cols = static_cast<int>(nav.Columns.size());
  grid::GridTbl grid = PlacedGrid({.Cols = cols, .Rows = NavTbl::kRows, .Title = title.c_str(), .Caption = caption},
                                  innerCols, NavTbl::kRows + kHeadRows, colors, kTopRow);
  const int extensions = env.Extensions;
  const common::BoxColors& message = colors.BoxBlue;
  const grid::CellCheckFn check = [extensions, &message](std::string& text) {
    return CheckDirectionCell(text, extensions, message);
  };
  std::vector<CellAccess> access;
  for (const DirectionColumn& c : nav.Columns) access.push_back(AccessOf(c, nav.Row[t]));
  for (std::size_t k = 0; k < nav.Columns.size(); ++k)
    grid.AddCol(ExtensionCheckedColumn(nav.Columns[k], access[k], env.Taken(), check));
  grid.SetFixedCols(cols - 1);
  RunGrid(grid, colors);
}

}  // namespace kvt::stnprog
