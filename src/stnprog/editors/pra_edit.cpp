// The forwarding table's editor: extensions 20-35 in the left pair of
// columns, 36-51 in the right pair when the exchange has more than 16, and
// the check for forwarding loops after every accepted edit.
#include "stnprog/editors/pra_edit.h"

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
constexpr int kNumberChars = 2;

// After a loop was found: true to correct the table again.
bool AskCorrectAgain(int number, const common::ColorSets& colors) {
  const std::string question = common::Format("Зацикливание таблицы на номере %2i:"_cp, number);
  const char* buttons[] = {"Повторить коррекцию"_cp, "Конец работы"_cp};
  const int choice = dialogs::AskChoice(question.c_str(), buttons, 2, colors.MenuBlue);
  return choice == 1 || choice == -1;
}

}  // namespace

void EditForwarding(PraTbl& pra, const StationEnv& env, const common::ColorSets& colors) {
  const bool twoPairs = env.Extensions > kPageRows;
  const int cols = twoPairs ? 4 : 2;
  grid::GridTbl grid =
      PlacedGrid({.Cols = cols, .Rows = kPageRows, .Title = kPraTitle}, twoPairs ? 45 : 23, kInnerRows, colors);
  const std::string range =
      common::Format("Разрешен ввод номера от %2i до %2i"_cp, kFirstNumber, kFirstNumber - 1 + env.Extensions);
  const grid::CellCheckFn check = RangeCheck(kFirstNumber, kFirstNumber - 1 + env.Extensions, range, colors.BoxBlue);
  for (int pair = 0; pair < cols / 2; ++pair) {
    grid.AddCol({.width = kNumberChars,
                 .type = grid::CELL_INT,
                 .header = ";  Номер  "_cp,
                 .data = pra.Number + pair * kPageRows,
                 .templ = "##"});
    grid.AddCol({.editable = true,
                 .width = kNumberChars,
                 .type = grid::CELL_INT,
                 .header = ";    Адрес  "_cp,
                 .data = pra.Target + pair * kPageRows,
                 .templ = "##",
                 .check = check});
  }
  grid.SetFixedCols(cols - 1);
  while (RunGrid(grid, colors) == 1) {
    const int loop = pra.LoopAt(env.Extensions);
    if (loop == 0 || !AskCorrectAgain(loop, colors)) break;
  }
}

}  // namespace kvt::stnprog
