#include "stnprog/editors/edit_cells.h"

#include <algorithm>
#include <cstring>

#include "common/tables_cfg.h"
#include "dialogs/dialogs.h"
#include "textwin/mouse.h"

namespace kvt::stnprog {

TextCells::TextCells(int rows, int width)
    : width_(static_cast<std::size_t>(std::max(width, 1))),
      block_(static_cast<std::size_t>(std::max(rows, 0)) * (width_ + 1), ' '),
      rows_(static_cast<std::size_t>(std::max(rows, 0))),
      set_(rows_.size(), std::string(width_, ' ')) {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    rows_[r] = block_.data() + r * (width_ + 1);
    rows_[r][width_] = '\0';
  }
}

void TextCells::Set(int row, std::string_view text) {
  std::string padded(text.substr(0, width_));
  padded.resize(width_, ' ');
  std::memcpy(rows_[static_cast<std::size_t>(row)], padded.data(), width_);
  set_[static_cast<std::size_t>(row)] = padded;
}

void TextCells::SetAll(const std::string* texts) {
  for (std::size_t r = 0; r < rows_.size(); ++r) Set(static_cast<int>(r), texts[r]);
}

void TextCells::StoreChangedInto(std::string* texts) const {
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (Changed(static_cast<int>(r))) texts[r] = Row(static_cast<int>(r));
}

std::string TextCells::Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

std::string NumberText(int value, int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  std::string digits = std::to_string(value);
  if (digits.size() > w) digits.assign(w, '*');
  digits.insert(0, w - digits.size(), ' ');
  return digits;
}

grid::CellCheckFn RangeCheck(long low, long high, std::string message, const common::BoxColors& colors) {
  return [low, high, message = std::move(message), &colors](std::string& text) {
    const long value = common::ReadDecimal(text.c_str());
    if (value >= low && value <= high) return 0;
    dialogs::AttnBox(message.c_str(), &colors);
    return 1;
  };
}

int RunGrid(grid::GridTbl& grid, const common::ColorSets& colors) {
  if (textwin::MousePresent()) textwin::EnableMouse(true);
  const int result = grid.EditGrid(colors.MenuBlue, true);
  if (result == 1) grid.StoreChanged();
  return result;
}

}  // namespace kvt::stnprog
