/*
 * Supplies the grid with writable row pointers and runs it, storing edits only when they were
 * kept.
 */
#include "stnprog/table_grid.h"

#include <cstring>

#include "textwin/mouse.h"

namespace kvt::stnprog {

GridRows::GridRows(int count, int width, const std::function<std::string(int)>& text) {
  // Each row takes its width plus a zero: 10 rows of width 3 lie 4 bytes apart in 40 bytes. The
  // block is sized once, before any pointer into it is taken.
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  block_.assign(static_cast<std::size_t>(count) * stride, '\0');
  for (int i = 0; i < count; ++i) {
    std::string t = text(i);
    t.resize(static_cast<std::size_t>(width), ' ');
    char* row = block_.data() + static_cast<std::size_t>(i) * stride;
    std::memcpy(row, t.data(), t.size());
    rows_.push_back(row);
  }
}

GridRows::GridRows(std::string* strings, int count, int width) {
  for (int i = 0; i < count; ++i) {
    strings[i].resize(static_cast<std::size_t>(width), ' ');
    rows_.push_back(strings[i].data());
  }
}

bool RunTableGrid(grid::GridTbl& grid, const Stnprog& p) {
  if (textwin::MousePresent()) textwin::EnableMouse(true);
  if (grid.EditGrid(p.Colors.MenuBlue, false) != 1) return false;
  grid.StoreChanged();
  return true;
}

}  // namespace kvt::stnprog
