// Pieces the table editors share: a grid placed on the screen, the range
// checks of typed numbers with their message, and one run of a grid with the
// accepted changes written back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/colors.h"
#include "grid/grid.h"
#include "tables/number_columns.h"
#include "tables/version.h"

namespace kvt::stnprog {

// A grid of the given shape in the editors' colours, in a box of the inner
// size centred on the screen, or from row `top` on and centred across.
grid::GridTbl PlacedGrid(const grid::GridSpec& shape, int innerCols, int innerRows, const common::ColorSets& colors,
                         int top = -1);

// The check of a cell holding a decimal number (leading blanks, conversion up
// to the first other character, blank gives 0): inside low..high it accepts
// and stands the number right-aligned in the field, as the column's other
// numbers stand, otherwise it shows the message and keeps the field open.
grid::CellCheckFn RangeCheck(long low, long high, std::string message, const common::BoxColors& colors);

// Shows the grid until the user leaves it; when the changes were accepted
// (result 1) they are written back into the program's data. The grid casts
// its shadow unless that would take the screen's last row (a grid of the
// layout's full height has none).
int RunGrid(grid::GridTbl& grid, const common::ColorSets& colors);

// A grid column's way to its rows through get and set functions: number
// cells when Number has them, else text cells.
struct CellAccess {
  grid::TextAccess Text;
  grid::NumberAccess Number;
};

// The grid column of cells `width` wide under `header` with the field
// template `templ`, reached through `access` (kept by the caller while the
// grid lives); the caller adds what else its table's column says.
grid::GridColDef AccessColumn(const CellAccess& access, int width, const char* header, const char* templ);

// The same from a table's column list entry: its Grid's width, header and
// template.
template <typename Column>
grid::GridColDef ListColumn(const Column& c, const CellAccess& access) {
  return AccessColumn(access, c.Grid.Width, c.Grid.Header, c.Grid.Template);
}

// Number cells of the rows through a list entry's field: its Get, and its
// Set where it has one.
template <typename Field, typename Row>
grid::NumberAccess FieldNumbers(const Field& f, Row* rows) {
  return {.Get = [rows, f](int r) { return f.Get(rows[r]); },
          .Set =
              [rows, f](int r, int16_t v) {
                if (f.Set) f.Set(rows[r], v);
              }};
}

// A list entry's grid column, edited where the list says so, its field can
// be set and the version carries it.
template <typename Column>
grid::GridColDef CarriedColumn(const Column& c, const CellAccess& access, Version version) {
  grid::GridColDef d = ListColumn(c, access);
  d.editable = c.Grid.Editable && c.Field.Set && c.CarriedBy(version);
  return d;
}

// A carried column whose cells name an extension gets the editor's check of
// an extension number; the others take what their template lets through.
template <typename Column>
grid::GridColDef ExtensionCheckedColumn(const Column& c, const CellAccess& access, Version version,
                                        const grid::CellCheckFn& check) {
  grid::GridColDef d = CarriedColumn(c, access, version);
  if (c.Grid.Check == decltype(c.Grid.Check)::Extension) d.check = check;
  return d;
}

// The characters a grid of these columns takes across: each column's cells
// or header, and the rule after it.
template <typename Columns>
int ColumnsWidth(const Columns& columns) {
  int width = 0;
  for (const auto& c : columns) width += grid::DisplayWidth(c.Grid.Width, c.Grid.Header);
  return width;
}

// A grid column's way to ten numbers' entries: the entry's code, or the
// number column's get and set functions (set only where it is edited).
template <typename Entry>
CellAccess EntryAccess(const NumberColumn<Entry>& c, Entry* entries, std::function<std::string(int)> code) {
  if (c.Grid.Code) return {.Text = {.Get = std::move(code), .Set = {}}, .Number = {}};
  const NumberField<Entry> f = c.Field;
  grid::TextAccess access{.Get = [entries, f](int e) { return f.Get(entries[e]); }, .Set = {}};
  if (c.Grid.Editable) access.Set = [entries, f](int e, const std::string& t) { f.Set(entries[e], t); };
  return {.Text = access, .Number = {}};
}

// The grid column of a number column under the header of its grid.
template <typename Entry>
grid::GridColDef EntryColumn(const NumberColumn<Entry>& c, const CellAccess& access, const char* header) {
  grid::GridColDef d = AccessColumn(access, c.Grid.Width, header, c.Grid.Template);
  d.editable = c.Grid.Editable;
  return d;
}

}  // namespace kvt::stnprog
