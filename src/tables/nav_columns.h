// A direction table's row as one record, and the direction tables' columns
// described once: each column's field, its place in the exchange's record,
// in the parameter file's line and in the editor's grid, the versions that
// carry it and its name in comparisons. The record codec, the file section,
// the editor and stndiff all go by this list, so a column is added in one
// place.
#pragma once

#include <cstdint>
#include <span>

#include "tables/version.h"

namespace kvt::stnprog {

// One row of a direction table: the extensions a call is directed to, up to
// six (20 .. 19 + Extensions; 0 an empty cell).
struct DirectionRow {
  static constexpr int kCells = 6;
  int16_t Cell[kCells] = {};
};

// How the exchange's record holds a column: as one of the extensions of a
// 32-bit mask of the row (bit b extension 20 + b), which keeps them as a set:
// the columns of one mask, in their order, hold its extensions ascending; or
// not at all.
enum class DirectionRecord { None, MaskMember };
// How the parameter file's line holds it: an extension in two digits, "00"
// for an empty cell.
enum class DirectionFile { None, Extension };
// What the editor's cell accepts: blank or an extension of the exchange.
enum class DirectionCheck { None, Extension };

struct DirectionColumn {
  struct {
    int16_t (*Get)(const DirectionRow&) = nullptr;
    void (*Set)(DirectionRow&, int16_t) = nullptr;
  } Field{};
  struct {
    DirectionRecord Form = DirectionRecord::None;
    int Byte = 0;  // the mask's first byte in the row's part of the record
  } Record{};
  struct {
    DirectionFile Form = DirectionFile::None;
    int Column = 0;  // from the line's start (the row's number stands at 0)
  } File{};
  struct {
    const char* Header = "";
    int Width = 2;
    const char* Template = "%%";
    bool Editable = false;
    DirectionCheck Check = DirectionCheck::None;
    bool RowLabel = false;  // shows the row's label instead of a field
  } Grid{};
  // The versions whose record and file carry the column; nullptr: all.
  bool (Version::*Carried)() const = nullptr;
  // Its name where tables are compared; the columns of one mask compare as
  // one value, the set, under the first one's name ("" for the row's one
  // value).
  const char* Label = "";

  bool CarriedBy(Version v) const { return !Carried || (v.*Carried)(); }
};

// The direction tables' columns in the order of the editor's grid.
std::span<const DirectionColumn> DirectionColumns();

// The characters a file column of the tables takes (the row's number too).
inline constexpr int kDirectionFileChars = 2;

}  // namespace kvt::stnprog
