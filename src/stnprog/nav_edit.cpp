/*
 * Lets the user edit one direction table in a grid. EditNav builds the frame, the row labels and
 * one integer column per extension position, each bound directly to the table's cells and checked
 * by CheckNavCell. RunTableGrid then runs the grid and stores the changes only if the user kept
 * them.
 */
#include "stnprog/nav_edit.h"

#include <cstring>
#include <string>

#include "common/format.h"
#include "common/tables_cfg.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/table_grid.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

// The width matches the ruled caption line: 3 columns for the label, then 6 times a separator and
// 4 columns, 33 in all.
constexpr int kInnerCols = 33, kInnerRows = 15, kTop = 4;
constexpr int kFirstExtension = 20;
constexpr const char* kHeaders[NavTbl::kCols] = {"  1 ", "  2 ", "  3 ", "  4 ", "  5 ", "  6 "};

std::string Title(int t, const char* itemText) {
  const char* name = itemText;
  // The length test keeps the pointer inside an item text shorter than two characters.
  if (t != NavTbl::kIntercom && std::strlen(name) >= 2) name += 2;  // the item's two leading blanks
  return common::Format("[ Наведение %s]"_cp, name);
}

}  // namespace

int CheckNavCell(const std::string& text, int extensions, const common::BoxColors& message) {
  if (text.find_first_not_of(' ') == std::string::npos) return 0;
  const long n = common::ReadDecimal(text.c_str());
  // Numbering starts at 20, so with 32 extensions the last is 19 + 32 = 51, and 52 is refused.
  const int last = kFirstExtension - 1 + extensions;
  if (n >= kFirstExtension && n <= last) return 0;
  dialogs::AttnBox(common::Format("Разрешен ввод номера от %2i до %2i"_cp, kFirstExtension, last).c_str(), &message);
  return 1;
}

void EditNav(Stnprog& p, int t, const char* itemText) {
  const std::string rule(kInnerCols, static_cast<char>(0xC4));  // "─"
  const std::string defaultLine = common::Format("  NN АЛ (умолчание - %2iАЛ)"_cp, NavTbl::DefaultExtension(t));
  const char* caption[] = {rule.c_str(), defaultLine.c_str(), "───┬────┬────┬────┬────┬────┬────"_cp, ""};
  int top = kTop, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kInnerCols, kInnerRows, top, left, bottom, right);
  const std::string title = Title(t, itemText);
  grid::GridTbl g(NavTbl::kCols + 1, NavTbl::kRows, title.c_str(), caption, p.Colors.BoxGrey, false, false, top, left,
                  bottom, right, false);

  // The grid keeps pointers into these rows, so labels must live until RunTableGrid returns.
  GridRows labels(NavTbl::kRows, 1, [](int r) { return std::string(NavTbl::RowLabel(r)); });
  g.AddCol({0, 1, grid::CELL_TEXT, " N ", labels.Data()});
  // The count is copied into each cell check, while the message colours are held by reference and
  // must outlive the grid.
  const int extensions = p.Link.Extensions;
  const common::BoxColors& message = p.Colors.BoxBlue;
  for (int j = 0; j < NavTbl::kCols; ++j)
    g.AddCol({1, 2, grid::CELL_INT, kHeaders[j], &p.T.nav.Cell(t, 0, j), 0, "%%",
              [extensions, &message](std::string& text) { return CheckNavCell(text, extensions, message); }});
  g.SetFixedCols(NavTbl::kCols);
  RunTableGrid(g, p);
}

}  // namespace kvt::stnprog
