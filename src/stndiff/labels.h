// The names the comparison gives tables, rows and columns, taken from the
// table editors: a window's title without its brackets, the trunk-line
// grid's column names read from the words its caption stands over each
// column with.
#pragma once

#include <string>
#include <vector>

namespace kvt::stndiff {

// "[ Временные параметры  ]" -> "Временные параметры".
std::string TitleName(const std::string& title);
// Blanks cut from both ends.
std::string Trimmed(const std::string& text);

// The name of each column of a grid whose caption rows (ended by an empty
// text) have, in their last row, one cell over each column: the words of the
// caption cells above it, top to bottom, a word broken with "-" joined again
// ("тари-", "фика-", "ции" -> "тарификации").
std::vector<std::string> CaptionColumnNames(const char* const* caption);

// The trunk-line table's column names in the order of its columns.
std::vector<std::string> TrunkColumnNames();

}  // namespace kvt::stndiff
