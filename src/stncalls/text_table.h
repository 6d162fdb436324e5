// The forms the outputs of stncalls share: an aligned table for the
// terminal, csv fields and json strings.
#pragma once

#include <string>
#include <vector>

namespace kvt::stncalls {

// Rows of cells (UTF-8) in columns as wide as their widest cell; the first
// row is the heading, right[i] aligns column i to the right, and a line of
// dashes goes above the last row when ruled.
std::string AlignedTable(const std::vector<std::vector<std::string>>& cells, const std::vector<bool>& right,
                         bool ruled);

// The same a line at a time: the widths widened to a row's cells, a row
// padded to them (its blanks at the end cut), and the line of dashes.
void WidenColumns(const std::vector<std::string>& row, std::vector<std::size_t>& widths);
std::string TableRow(const std::vector<std::string>& row, const std::vector<std::size_t>& widths,
                     const std::vector<bool>& right);
std::string TableRule(const std::vector<std::size_t>& widths);

// A cell's width on the terminal: its characters, not its bytes.
std::size_t CellWidth(const std::string& utf8);
// A cell filled with blanks to a width of characters, on the left or right.
std::string PadCell(const std::string& utf8, std::size_t width, bool right);

// A csv field, quoted when it holds the separator, a quote or a line end.
std::string CsvField(const std::string& s, char sep);
// A csv line of fields.
std::string CsvLine(const std::vector<std::string>& fields, char sep);

// A json string literal.
std::string JsonString(const std::string& s);

// A number with its decimal point as the separator asks: a comma beside ';'.
std::string Decimal(std::string number, char sep);

}  // namespace kvt::stncalls
