#include "tables/nav_columns.h"

#include <iterator>

#include "link/protocol.h"

namespace kvt::stnprog {

namespace {

namespace rec = link::protocol::direction;

// Cell j of the row: the mask's j-th extension, at file column 3 + 3j.
template <int J>
constexpr DirectionColumn Extension(const char* header) {
  return {.Field = {.Get = [](const DirectionRow& r) { return r.Cell[J]; },
                    .Set = [](DirectionRow& r, int16_t v) { r.Cell[J] = v; }},
          .Record = {.Form = DirectionRecord::MaskMember, .Byte = rec::kMask},
          .File = {.Form = DirectionFile::Extension, .Column = 3 + 3 * J},
          .Grid = {.Header = header, .Editable = true, .Check = DirectionCheck::Extension}};
}

const DirectionColumn kColumns[] = {
    {.Grid = {.Header = " N ", .Width = 1, .Template = "?", .RowLabel = true}, .Label = nullptr},
    Extension<0>("  1 "),
    Extension<1>("  2 "),
    Extension<2>("  3 "),
    Extension<3>("  4 "),
    Extension<4>("  5 "),
    Extension<5>("  6 "),
};
static_assert(std::size(kColumns) == DirectionRow::kCells + 1, "the row's label and a column for each cell");

}  // namespace

std::span<const DirectionColumn> DirectionColumns() { return kColumns; }

}  // namespace kvt::stnprog
