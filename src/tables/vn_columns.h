// An external number as one record, and the external-number table's columns
// described once: each column's field, its place in the group's record, in
// the parameter file's line and in the editors' grids, the versions that
// carry it and its name in comparisons. The record codec, the file section,
// the editors and stndiff all go by this list, so a column is added in one
// place.
#pragma once

#include <span>
#include <string>

#include "link/protocol.h"
#include "tables/version.h"

namespace kvt::stnprog {

// One external number; texts are kept blank-padded to their width.
struct ExternalNumber {
  static constexpr int kDigits = link::protocol::kNumberDigits;
  std::string Number = std::string(kDigits, ' ');
};

// A column's field, a text; the code column has none.
struct ExternalField {
  std::string (*Get)(const ExternalNumber&) = nullptr;
  void (*Set)(ExternalNumber&, const std::string&) = nullptr;
};

// How a group's record holds a column: digits packed two a byte, ended by a
// code 0 when shorter than Digits. The record holds the ten entries back to
// back, each its columns in the list's order.
enum class ExternalRecordForm { None, PackedDigits };
// How the parameter file's line holds it: the entry's code ("%03i", the
// group's base plus the entry), or a text at Column; the last text takes the
// rest of the line, which is malformed when longer than its Width.
enum class ExternalFileForm { None, Code, Text };

struct ExternalColumn {
  ExternalField Field{};
  struct {
    ExternalRecordForm Form = ExternalRecordForm::None;
    int Digits = 0;
  } Record{};
  struct {
    ExternalFileForm Form = ExternalFileForm::None;
    int Column = 0;  // from the line's start; blanks stand before it
    int Width = 0;
  } File{};
  struct {
    const char* BookHeader = "";   // in the common phonebook's grid (groups 0-2)
    const char* AlarmHeader = "";  // in the alarm numbers' grid (group 3)
    int Width = 1;
    const char* Template = nullptr;  // nullptr: "?" over the width
    bool Editable = false;
    bool Code = false;  // shows the entry's code instead of a field
  } Grid{};
  // The versions whose records and file carry the column; nullptr: all.
  bool (Version::*Carried)() const = nullptr;
  // Its name where tables are compared: nullptr for a column not compared,
  // "" for the row's one value.
  const char* Label = nullptr;

  bool CarriedBy(Version v) const { return !Carried || (v.*Carried)(); }
};

// The external-number table's columns in the order of the editors' grids.
std::span<const ExternalColumn> ExternalColumns();

}  // namespace kvt::stnprog
