// The forwarding table's editor: extensions 20-35 in the left set of the
// table's columns, 36-51 in a right set when the exchange has more than 16,
// and the check for forwarding loops after every accepted edit.
#include "stnprog/editors/pra_edit.h"

#include <vector>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/pra_tbl.h"
#include "tables/table_labels.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kFirstNumber = 20;
constexpr int kPageRows = 16, kInnerRows = 19;

// After a loop was found: true to correct the table again.
bool AskCorrectAgain(int number, const common::ColorSets& colors) {
  const std::string question = common::Format("Зацикливание таблицы на номере %2i:"_cp, number);
  const char* buttons[] = {"Повторить коррекцию"_cp, "Конец работы"_cp};
  const int choice = dialogs::AskChoice(question.c_str(), buttons, 2, colors.MenuBlue);
  return choice == 1 || choice == -1;
}

// A grid column's way to the rows of a page: through the column's get and
// set functions.
CellAccess AccessOf(const ForwardingColumn& c, Forwarding* rows) {
  return {.Text = {}, .Number = FieldNumbers(c.Field, rows)};
}

}  // namespace

// The box leaves a blank after the last column.
void EditForwarding(PraTbl& pra, const StationEnv& env, const common::ColorSets& colors) {
  const int pages = env.Extensions > kPageRows ? 2 : 1;
  const int cols = pages * static_cast<int>(pra.Columns.size());
  grid::GridTbl grid = PlacedGrid({.Cols = cols, .Rows = kPageRows, .Title = kPraTitle},
                                  pages * ColumnsWidth(pra.Columns) + 1, kInnerRows, colors);
  const std::string range =
      common::Format("Разрешен ввод номера от %2i до %2i"_cp, kFirstNumber, kFirstNumber - 1 + env.Extensions);
  const grid::CellCheckFn check = RangeCheck(kFirstNumber, kFirstNumber - 1 + env.Extensions, range, colors.BoxBlue);
  std::vector<CellAccess> access;
  for (int page = 0; page < pages; ++page)
    for (const ForwardingColumn& c : pra.Columns) access.push_back(AccessOf(c, pra.Row + page * kPageRows));
  for (std::size_t k = 0; k < access.size(); ++k)
    grid.AddCol(ExtensionCheckedColumn(pra.Columns[k % pra.Columns.size()], access[k], env.Taken(), check));
  grid.SetFixedCols(cols - 1);
  while (RunGrid(grid, colors) == 1) {
    const int loop = pra.LoopAt(env.Extensions);
    if (loop == 0 || !AskCorrectAgain(loop, colors)) break;
  }
}

}  // namespace kvt::stnprog
