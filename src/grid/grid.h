// The table editor: a grid of cells over the program's arrays, shown in its
// own window, where the user moves a cell cursor, edits cells and leaves with
// or without saving.
//
// Calling order:
//   GridTbl grid({.Cols = columns, .Rows = rows, .Title = title, ...}, colours, dialogs::PlaceBox(...));
//   grid.AddCols(defs);               // or AddCol per column; loads the cells
//   grid.SetFixedCols(n);             // optional
//   grid.SetRowFlag(row, value);      // optional, with row flags
//   if (grid.EditGrid(menuColours, shadow) == 1) grid.StoreChanged();
//
// The grid holds every cell as text of the column's width; it converts typed
// values to text when a column is added and back only for changed columns in
// StoreChanged, so a column bound to the program's own strings or numbers
// needs no copy of them. The program owns the data arrays, the caption texts and the
// column tables (cif_tbl.h); the grid owns its copies of title, headers and
// templates and the cells. Texts are CP866. Screen positions are absolute,
// rows and columns from 0; column numbers in the view count from 1, row
// numbers from 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "common/colors.h"
#include "textwin/window.h"

namespace kvt::grid {

using common::BoxColors;
using common::MenuColors;

enum CellType : int16_t { CELL_TEXT = 1, CELL_INT = 2, CELL_FLOAT = 3, CELL_DOUBLE = 4 };

// The program's array behind a column, one element a row: for CELL_TEXT row
// texts of width + 1 characters (char**) or the program's strings (a string
// is shown up to the width, blank-padded, and a changed cell replaces it
// whole); 16-bit values for CELL_INT, single reals for CELL_FLOAT, double
// reals for CELL_DOUBLE. A column whose data does not match its type (or has
// none) shows blank cells and is never written back. In place of an array a
// column may give a row's value through functions (TextAccess for CELL_TEXT,
// read and written as a string; NumberAccess for CELL_INT), which the program
// keeps while the grid lives.
struct TextAccess {
  std::function<std::string(int row)> Get;
  std::function<void(int row, const std::string& text)> Set;
};
struct NumberAccess {
  std::function<int16_t(int row)> Get;
  std::function<void(int row, int16_t value)> Set;
};
using CellData = std::variant<std::monostate, char**, std::string*, int16_t*, float*, double*, const TextAccess*,
                              const NumberAccess*>;

// Replaces the standard editor of a column: changes the cell text in place
// (at most the column's width characters). row from 0, col from 0.
using CellEditFn = std::function<void(char* text, int row, int col)>;
// Validation of the standard editor's field: gets the field's text (blank
// padded), may change it; 0 accepts, anything else keeps the field open.
using CellCheckFn = std::function<int(std::string& text)>;

// What a program fills for each column, by name:
//   {.editable = true, .width = 2, .type = CELL_INT, .header = "N", .data = values}
struct GridColDef {
  bool editable = false;        // false: the cursor skips the column and editing is refused
  int width = 1;                // characters of a cell
  CellType type = CELL_TEXT;    //
  const char* header = "";      // ";" separates header lines (six at most: the sixth keeps the rest)
  CellData data{};              //
  int decimals = 0;             // digits after the point for CELL_FLOAT and CELL_DOUBLE
  const char* templ = nullptr;  // field template; nullptr: "?" over the width
  CellCheckFn check{};          // for the standard editor
  CellEditFn editor{};          // replaces the standard editor
  bool toggle = false;          // the space bar toggles the cell (editable text and integer columns)
  bool showZero = false;        // CELL_INT: 0 shown as "0" (blank otherwise)
};

// The characters a column of cells of this width under this header takes
// across the grid: its cells or its header's longest line, whichever is
// wider, and the rule after them.
int DisplayWidth(int width, const char* header);

// The shape of a grid: its columns and rows, title and caption (either may be
// null; the caption is an array of texts ending with an empty text, which the
// program keeps), the bars wanted and whether rows get flags.
struct GridSpec {
  int Cols = 0;
  int Rows = 0;
  const char* Title = nullptr;
  const char* const* Caption = nullptr;
  bool HBar = false;
  bool VBar = false;
  bool RowFlags = false;
};

// One column of a grid.
struct GridCol {
  GridCol() = default;
  GridCol(const GridCol&) = delete;
  GridCol& operator=(const GridCol&) = delete;

  // The cell text of a row (zero-terminated, at most Width characters).
  char* Cell(int row) { return cellTexts[static_cast<std::size_t>(row)]; }
  const char* Cell(int row) const { return cellTexts[static_cast<std::size_t>(row)]; }

  CellData data{};
  int16_t type = 0;
  int16_t rowCount = 0;
  bool toggleAllowed = false;                     // toggle and editable and (text or integer)
  bool showZero = false;                          // an integer 0 shown as "0"
  int16_t fillIndex = 0;                          // next row to receive a value while loading
  int16_t headerWidth = 0;                        // longest header line
  int16_t headerRows = 0;                         // header lines and the rule under them
  int16_t Width = 0;                              // cell width
  int16_t displayWidth = 0;                       // max(Width, headerWidth) + 1
  std::vector<std::string> headerLines;           // at most six
  int16_t textOffset = 0;                         // (displayWidth - Width) / 2
  int16_t headerOffsets[6] = {0, 0, 0, 0, 0, 0};  // centring offset of each line
  bool editable = false;
  int16_t decimals = 0;
  std::string templ;             // the template, or Width "?"
  std::vector<char*> cellTexts;  // row pointers into the cell block
  int16_t ColChanged = 0;        // 1 once a cell of the column was changed
  CellEditFn editor;
  CellCheckFn check;

  std::vector<char> cellBlock;      // rows x (Width + 1)
  std::vector<std::string> loaded;  // each cell's text as it was loaded
};

// The view's state: the focused cell and the first column and row shown.
// What is on screen follows from it and the window (grid_view.h); the keys
// and the mouse change it.
struct GridView {
  int curCol = 1;      // from 1
  int curRow = 0;      // from 0
  int firstShown = 1;  // first scrolling column on screen
  int topRow = 0;
  friend bool operator==(const GridView&, const GridView&) = default;
};

class GridTbl {
 public:
  // Sets up a grid of the given shape in the window of the box. Bars are
  // kept only where the window is large enough: a column bar in the bottom
  // border when right - left > 7, a row bar in the right border when
  // bottom - top > 5. With row flags every row gets a flag of 1.
  GridTbl(const GridSpec& shape, const BoxColors& colors, const textwin::Box& box);
  GridTbl(const GridTbl&) = delete;
  GridTbl& operator=(const GridTbl&) = delete;
  ~GridTbl();

  // Fills the next column from its definition and loads its cells (extra
  // columns beyond the column count are ignored).
  void AddCol(const GridColDef& def);
  // AddCol for column-count definitions in order.
  void AddCols(const GridColDef* defs);
  // The n leftmost columns never scroll (at most column count - 1).
  void SetFixedCols(int n);
  // Stores a row's flag (with row flags and a row below the row count); the
  // space toggle works only on rows whose flag is 1.
  void SetRowFlag(int row, int16_t value);
  // Shows the grid and lets the user edit it until leaving: 1 keep the
  // changes (the program then calls StoreChanged), 0 discard. menu colours
  // the leave question; shadow gives the window a shadow.
  int EditGrid(const MenuColors& question, bool shadow);
  // Writes every changed column back into the program's arrays. In a changed
  // column, a row whose cell still holds the text it was loaded with keeps
  // its array value as it was (so a value the text form cannot hold exactly
  // is not lost).
  void StoreChanged();

  // F4: the standard editor on any cell, without the editable check and
  // without the column's editor (the settings editor asks for it). Off by default.
  void AllowF4(bool on) { f4_ = on; }
  bool F4Allowed() const { return f4_; }

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  int FixedCols() const { return fixedCols_; }
  // Columns from 0.
  GridCol& Col(int i) { return cols_[static_cast<std::size_t>(i)]; }
  const GridCol& Col(int i) const { return cols_[static_cast<std::size_t>(i)]; }
  // Row flags (empty without them).
  const std::vector<int16_t>& RowFlags() const { return rowFlags_; }
  const GridView& View() const { return view_; }
  // Some column has ColChanged set.
  bool AnyChanged() const;

  // Frame and colours as given.
  int Top() const { return top_; }
  int Left() const { return left_; }
  int Bottom() const { return bottom_; }
  int Right() const { return right_; }
  const std::string& Title() const { return title_; }
  bool HasTitle() const { return hasTitle_; }
  const char* const* Caption() const { return caption_; }
  uint8_t NormalAttr() const { return normal_; }
  uint8_t FieldAttr() const { return field_; }
  uint8_t TitleAttr() const { return titleAttr_; }
  uint8_t FrameAttr() const { return frameAttr_; }
  // Bars (0 where not kept).
  bool HBar() const { return hBar_; }
  bool VBar() const { return vBar_; }
  int BarFirst() const { return barFirst_; }
  int BarLast() const { return barLast_; }
  int BarTop() const { return barTop_; }
  int BarBottom() const { return barBottom_; }
  int ScrollStart() const { return scrollStart_; }
  int RightLimit() const { return right_ - 2; }
  int LastDataRow() const { return bottom_ - 1; }

 private:
  friend class GridEditor;

  int colCount_, rowCount_;
  int top_, left_, bottom_, right_;
  uint8_t normal_, field_, titleAttr_, frameAttr_;
  std::string title_;
  bool hasTitle_ = false;
  const char* const* caption_;
  std::vector<GridCol> cols_;
  std::vector<int16_t> rowFlags_;
  int fixedCols_ = 0;
  int added_ = 0;  // columns added so far
  bool hBar_ = false, vBar_ = false;
  int barFirst_ = 0, barLast_ = 0, barTop_ = 0, barBottom_ = 0;
  int scrollStart_;
  bool f4_ = false;
  GridView view_;
};

}  // namespace kvt::grid
