// The grid's data model: creation, columns and their cells, fixed columns,
// row flags and writing changed columns back.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/format_fixed.h"
#include "grid/grid.h"

namespace kvt::grid {

namespace {

// Turns the program's arrays into fixed-width cell text and back. The constructor sizes the column
// list once, AddCol gives the next column its block of cells and loads it, and StoreChanged later
// sends edited text the opposite way. Each column also keeps a snapshot of its text as loaded; the
// write-back compares cells with that snapshot, while ColChanged merely says that a column is
// worth comparing. The editor works directly on the cells through Cell(), so nothing reaches the
// program's data until StoreChanged runs. SetFixedCols sums display widths and therefore has to
// follow the AddCol calls.
constexpr int kMaxHeaderLines = 6;

// Splits a header at ";" into at most six lines; the sixth keeps the rest.
std::vector<std::string> SplitHeader(const char* header) {
  // At most five cuts are made: "a;b;c;d;e;f;g" gives a, b, c, d, e and "f;g". A null or empty
  // header still yields one empty line, so the result is never empty, and six entries is what
  // headerOffsets has room for.
  std::vector<std::string> lines;
  std::string rest = header ? header : "";
  while (static_cast<int>(lines.size()) < kMaxHeaderLines - 1) {
    std::size_t cut = rest.find(';');
    if (cut == std::string::npos) break;
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut + 1);
  }
  lines.push_back(rest);
  return lines;
}

// A CELL_INT column's value of a row, if it has one.
std::optional<int16_t> NumberOf(const GridCol& col, int row) {
  if (auto* values = std::get_if<int16_t*>(&col.data); values && *values) return (*values)[row];
  if (auto* access = std::get_if<const NumberAccess*>(&col.data); access && *access && (*access)->Get)
    return (*access)->Get(row);
  return std::nullopt;
}

// The cell text of a value, or nothing when the data does not fit the type.
void LoadCell(GridCol& col, int row, char* cell) {
  const std::size_t w = static_cast<std::size_t>(col.Width);
  switch (col.type) {
    case CELL_TEXT:
      if (auto* texts = std::get_if<char**>(&col.data); texts && *texts && (*texts)[row])
        std::strncpy(cell, (*texts)[row], w);  // a shorter text ends the cell early
      else if (auto* strings = std::get_if<std::string*>(&col.data); strings && *strings)
        (*strings)[row].copy(cell, w);  // a shorter one keeps the cell's blanks
      else if (auto* access = std::get_if<const TextAccess*>(&col.data); access && *access && (*access)->Get)
        (*access)->Get(row).copy(cell, w);
      break;
    case CELL_INT:
      if (const std::optional<int16_t> value = NumberOf(col, row); value && (*value != 0 || col.showZero)) {
        // Right-aligns the number: 7 in a width of 4 becomes "   7", and 12345 becomes "****". An
        // untouched "****" equals its loaded text, so StoreChanged leaves the 12345 in the array
        // alone.
        std::string digits = std::to_string(*value);
        if (digits.size() > w) digits.assign(w, '*');  // too long for the cell: shown as such, never cut
        digits.insert(0, w - digits.size(), ' ');
        std::memcpy(cell, digits.data(), w);
      }
      break;
    case CELL_FLOAT:
      if (auto* values = std::get_if<float*>(&col.data); values && *values)
        std::memcpy(cell, common::FormatFixed((*values)[row], col.Width, col.decimals), w);
      break;
    case CELL_DOUBLE:
      if (auto* values = std::get_if<double*>(&col.data); values && *values)
        std::memcpy(cell, common::FormatFixed((*values)[row], col.Width, col.decimals), w);
      break;
    default: break;
  }
}

// The reverse of LoadCell, called by StoreChanged for cells whose text differs from the loaded
// one. A column whose data does not match its type falls through its branch unwritten.
void StoreCell(GridCol& col, int row) {
  const char* cell = col.Cell(row);
  switch (col.type) {
    case CELL_TEXT:
      if (auto* texts = std::get_if<char**>(&col.data); texts && *texts && (*texts)[row])
        std::strncpy((*texts)[row], cell, static_cast<std::size_t>(col.Width));
      else if (auto* strings = std::get_if<std::string*>(&col.data); strings && *strings)
        (*strings)[row] = cell;
      else if (auto* access = std::get_if<const TextAccess*>(&col.data); access && *access && (*access)->Set)
        (*access)->Set(row, cell);
      break;
    case CELL_INT: {
      // Keeps the low 16 bits and reads them as signed: -1 becomes 0xFFFF and then -1 again.
      const auto value = static_cast<int16_t>(static_cast<uint16_t>(common::ReadDecimal(cell) & 0xFFFF));
      if (auto* values = std::get_if<int16_t*>(&col.data); values && *values)
        (*values)[row] = value;
      else if (auto* access = std::get_if<const NumberAccess*>(&col.data); access && *access && (*access)->Set)
        (*access)->Set(row, value);
      break;
    }
    case CELL_FLOAT:
      if (auto* values = std::get_if<float*>(&col.data); values && *values)
        (*values)[row] = static_cast<float>(std::strtod(cell, nullptr));
      break;
    case CELL_DOUBLE:
      if (auto* values = std::get_if<double*>(&col.data); values && *values)
        (*values)[row] = std::strtod(cell, nullptr);
      break;
    default: break;
  }
}

int HeaderWidth(const std::vector<std::string>& lines) {
  std::size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  return static_cast<int>(widest);
}

}  // namespace

// Width 2 under "Name;N" gives max(2, 4) + 1 = 5. The width is raised to 1 just as AddCol does, so
// a caller measuring beforehand gets the same figure as the finished column.
int DisplayWidth(int width, const char* header) {
  return std::max(std::max(width, 1), HeaderWidth(SplitHeader(header))) + 1;
}

// Negative counts become 0. colCount_ is declared before cols_, so it is already set when it sizes
// the vector. GridCol cannot be copied, hence the columns are built in place here and the vector
// is not grown later.
GridTbl::GridTbl(const GridSpec& shape, const BoxColors& colors, const textwin::Box& box)
    : colCount_(std::max(shape.Cols, 0)),
      rowCount_(std::max(shape.Rows, 0)),
      top_(box.Top),
      left_(box.Left),
      bottom_(box.Bottom),
      right_(box.Right),
      normal_(common::Attr(colors.Window)),
      field_(common::Attr(colors.Field)),
      titleAttr_(common::Attr(colors.Title)),
      frameAttr_(common::Attr(colors.Border)),
      caption_(shape.Caption),
      cols_(static_cast<std::size_t>(colCount_)),
      scrollStart_(box.Left + 1) {
  for (GridCol& c : cols_) {
    c.rowCount = static_cast<int16_t>(rowCount_);
    // Row pointers stay null until AddCol runs for the column, so Cell() must not be used before
    // that.
    c.cellTexts.assign(static_cast<std::size_t>(rowCount_), nullptr);
  }
  if (shape.Title) {
    title_ = shape.Title;
    hasTitle_ = true;
  }
  // The bar keeps one column clear of each corner: with left 0 and right 8 it runs from 2 to 6.
  if (shape.HBar && right_ - left_ > 7) {
    hBar_ = true;
    barFirst_ = left_ + 2;
    barLast_ = right_ - 2;
  }
  if (shape.VBar && bottom_ - top_ > 5) {
    vBar_ = true;
    barTop_ = top_ + 1;
    barBottom_ = bottom_ - 1;
  }
  if (shape.RowFlags) rowFlags_.assign(static_cast<std::size_t>(rowCount_), 1);
}

GridTbl::~GridTbl() = default;

void GridTbl::AddCol(const GridColDef& def) {
  if (added_ >= colCount_) return;
  GridCol& c = cols_[static_cast<std::size_t>(added_++)];
  c.editable = def.editable;
  c.data = def.data;
  c.type = def.type;
  c.Width = static_cast<int16_t>(std::max(def.width, 1));
  c.decimals = static_cast<int16_t>(def.decimals);
  c.showZero = def.showZero;
  c.templ = def.templ && *def.templ ? std::string(def.templ) : std::string(static_cast<std::size_t>(c.Width), '?');

  const std::size_t stride = static_cast<std::size_t>(c.Width) + 1;
  // One block holds the rows back to back, each with its terminator: at width 3 the stride is 4
  // and row 2 starts at offset 8. cellTexts points into this block, so resizing it would leave
  // those pointers dangling.
  c.cellBlock.assign(static_cast<std::size_t>(rowCount_) * stride, ' ');
  for (int r = 0; r < rowCount_; ++r) {
    c.cellTexts[static_cast<std::size_t>(r)] = c.cellBlock.data() + static_cast<std::size_t>(r) * stride;
    c.cellTexts[static_cast<std::size_t>(r)][c.Width] = '\0';
  }

  c.headerLines = SplitHeader(def.header);
  c.headerWidth = static_cast<int16_t>(HeaderWidth(c.headerLines));
  c.headerRows = static_cast<int16_t>(c.headerLines.size() + 1);
  c.displayWidth = static_cast<int16_t>(DisplayWidth(c.Width, def.header));
  // For width 2 and display width 5 the cell text starts 1 in from the column's left edge. Header
  // lines are centred the same way: "Name" gets offset 0 and "N" gets 2.
  c.textOffset = static_cast<int16_t>((c.displayWidth - c.Width) / 2);
  for (std::size_t i = 0; i < c.headerLines.size(); ++i)
    c.headerOffsets[i] = static_cast<int16_t>((c.displayWidth - static_cast<int>(c.headerLines[i].size())) / 2);

  c.check = def.check;
  c.editor = def.editor;
  c.toggleAllowed = def.toggle && def.editable && (def.type == CELL_TEXT || def.type == CELL_INT);

  c.loaded.resize(static_cast<std::size_t>(rowCount_));
  for (c.fillIndex = 0; c.fillIndex < rowCount_; ++c.fillIndex) {
    LoadCell(c, c.fillIndex, c.Cell(c.fillIndex));
    // The snapshot is taken from the finished cell, not from the source value, so padding, cutting
    // and rounding done while loading do not count as changes.
    c.loaded[static_cast<std::size_t>(c.fillIndex)] = c.Cell(c.fillIndex);
  }
}

// Reads colCount_ entries from defs, so the array must hold at least that many.
void GridTbl::AddCols(const GridColDef* defs) {
  for (int i = 0; i < colCount_; ++i) AddCol(defs[i]);
}

void GridTbl::SetFixedCols(int n) {
  // Leaves at least one scrolling column whenever the grid has columns.
  n = std::clamp(n, 0, std::max(colCount_ - 1, 0));
  // Starts again from the left edge, so a repeated call replaces the earlier setting. With left 0
  // and two fixed columns of display widths 5 and 4, scrolling starts at 10.
  scrollStart_ = left_ + 1;
  for (int i = 0; i < n; ++i) scrollStart_ += cols_[static_cast<std::size_t>(i)].displayWidth;
  fixedCols_ = n;
  // View columns count from 1, so n + 1 is the first column after the fixed ones.
  view_.curCol = n + 1;
  view_.firstShown = n + 1;
}

void GridTbl::SetRowFlag(int row, int16_t value) {
  // Without row flags the vector is empty, so the size test also turns the call into a no-op.
  if (row >= 0 && row < static_cast<int>(rowFlags_.size())) rowFlags_[static_cast<std::size_t>(row)] = value;
}

// Tells the editor whether to ask before leaving. It can be true with nothing to store, for
// instance after a cell was toggled twice back to its loaded text.
bool GridTbl::AnyChanged() const {
  return std::any_of(cols_.begin(), cols_.end(), [](const GridCol& c) { return c.ColChanged != 0; });
}

void GridTbl::StoreChanged() {
  for (GridCol& c : cols_) {
    if (!c.ColChanged) continue;
    for (int r = 0; r < rowCount_; ++r)
      if (std::string& was = c.loaded[static_cast<std::size_t>(r)]; was != c.Cell(r)) {
        StoreCell(c, r);
        // Moves the snapshot forward, so a second call writes just the cells edited since this
        // one, although ColChanged stays set.
        was = c.Cell(r);
      }
  }
}

}  // namespace kvt::grid
