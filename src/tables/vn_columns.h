// An external number as one record, and the external-number table's columns
// described once: each column's field, its place in the group's record, in
// the parameter file's line and in the editors' grids, the versions that
// carry it and its name in comparisons. The record codec, the file section,
// the editors and stndiff all go by this list, so a column is added in one
// place. A group's record holds its ten entries back to back.
#pragma once

#include <span>
#include <string>

#include "link/protocol.h"
#include "tables/number_columns.h"

namespace kvt::stnprog {

// One external number; texts are kept blank-padded to their width.
struct ExternalNumber {
  static constexpr int kDigits = link::protocol::kNumberDigits;
  std::string Number = std::string(kDigits, ' ');
};

// A column's field, a text; the code column has none. How the group's
// record, the file's line and the grids hold a column is number_columns.h.
using ExternalField = NumberField<ExternalNumber>;
using ExternalColumn = NumberColumn<ExternalNumber>;

// The external-number table's columns in the order of the editors' grids.
std::span<const ExternalColumn> ExternalColumns();

}  // namespace kvt::stnprog
