// One difference between two copies of the exchange's tables, in the
// editors' words: the table (the editor's title), the row and, where the
// table has more than one value a row, the column, with the value on each
// side. All texts are CP866; an empty row or column is not part of the
// difference's name.
#pragma once

#include <string>
#include <vector>

namespace kvt::stndiff {

struct Difference {
  std::string Table;
  std::string Row;
  std::string Column;
  std::string Old;  // the first side's value
  std::string New;  // the second side's value
};

using Differences = std::vector<Difference>;

// How many tables the differences fall in (they come grouped by table).
int TablesWithDifferences(const Differences& diffs);

}  // namespace kvt::stndiff
