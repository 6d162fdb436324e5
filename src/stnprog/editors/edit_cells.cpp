/*
 * Builds and runs the grids of the table editors: an editor places a grid, adds columns bound to
 * its rows, then runs it, which stores the changes if accepted.
 */
#include "stnprog/editors/edit_cells.h"

#include "common/format.h"
#include "common/format_fixed.h"
#include "dialogs/dialogs.h"
#include "textwin/mouse.h"

namespace kvt::stnprog {

grid::GridTbl PlacedGrid(const grid::GridSpec& shape, int innerCols, int innerRows, const common::ColorSets& colors,
                         int top) {
  return grid::GridTbl(shape, colors.BoxGrey, dialogs::PlaceBox(innerCols, innerRows, top));
}

grid::CellCheckFn RangeCheck(long low, long high, std::string message, const common::BoxColors& colors) {
  // The colors are held by reference and must outlive the check.
  return [low, high, message = std::move(message), &colors](std::string& text) {
    const long value = common::ReadDecimal(text.c_str());
    // A blank reads as 0, so a range of 20 to 35 refuses it.
    if (value >= low && value <= high) {
      // Right-aligned in the field's width, as the grid shows the numbers it loaded.
      text = common::Format("%*ld", static_cast<int>(text.size()), value);
      return 0;
    }
    dialogs::AttnBox(message.c_str(), &colors);
    return 1;
  };
}

int RunGrid(grid::GridTbl& grid, const common::ColorSets& colors) {
  if (textwin::MousePresent()) textwin::EnableMouse(true);
  const int result = grid.EditGrid(colors.MenuBlue, dialogs::ShadowFits(grid.Bottom()));
  // Stored before returning, so EditForwarding can search the table for loops at once.
  if (result == 1) grid.StoreChanged();
  return result;
}

grid::GridColDef AccessColumn(const CellAccess& access, int width, const char* header, const char* templ) {
  grid::GridColDef d{.width = width, .header = header, .templ = templ};
  // The column points into access: fill a vector of them before making columns, as growth moves
  // its elements.
  if (access.Number.Get) {
    d.type = grid::CELL_INT;
    d.data = &access.Number;
  } else {
    d.type = grid::CELL_TEXT;
    d.data = &access.Text;
  }
  return d;
}

}  // namespace kvt::stnprog
