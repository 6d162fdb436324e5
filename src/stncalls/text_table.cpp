/*
 * Lays out rows of text for a terminal and writes single values for csv and json. AlignedTable
 * goes over the rows twice: WidenColumns first raises each column's width to its widest cell, then
 * TableRow pads to those widths, so no row can be written before all are measured. CsvLine builds
 * on CsvField, which quotes only where it must.
 */
#include "stncalls/text_table.h"

#include <algorithm>

#include "common/format.h"

namespace kvt::stncalls {

std::size_t CellWidth(const std::string& utf8) {
  // A UTF-8 continuation byte has the form 10xxxxxx and is skipped, so a two-byte Cyrillic letter
  // counts as one.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string PadCell(const std::string& s, std::size_t width, bool right) {
  // A cell wider than width is kept whole; the test keeps the unsigned difference from wrapping.
  const std::string fill(width > CellWidth(s) ? width - CellWidth(s) : 0, ' ');
  return right ? fill + s : s + fill;
}

void WidenColumns(const std::vector<std::string>& row, std::vector<std::size_t>& widths) {
  for (std::size_t i = 0; i < widths.size() && i < row.size(); ++i) widths[i] = std::max(widths[i], CellWidth(row[i]));
}

std::string TableRow(const std::vector<std::string>& row, const std::vector<std::size_t>& widths,
                     const std::vector<bool>& right) {
  std::string line;
  for (std::size_t i = 0; i < widths.size(); ++i)
    line += (i ? "  " : "") + PadCell(i < row.size() ? row[i] : "", widths[i], right[i]);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

std::string TableRule(const std::vector<std::size_t>& widths) {
  // Widths 3 and 5 give 2 + 8 = 10 dashes, the gap of two blanks included; at least one column is
  // needed.
  std::size_t all = 2 * (widths.size() - 1);
  for (std::size_t w : widths) all += w;
  return std::string(all, '-') + "\n";
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& cells, const std::vector<bool>& right,
                         bool ruled) {
  std::vector<std::size_t> widths(right.size());
  for (const auto& row : cells) WidenColumns(row, widths);
  std::string out;
  for (std::size_t n = 0; n < cells.size(); ++n) {
    if (ruled && n + 1 == cells.size() && n > 0) out += TableRule(widths);
    out += TableRow(cells[n], widths, right);
  }
  return out;
}

std::string CsvField(const std::string& s, char sep) {
  if (s.find_first_of(std::string("\"\r\n") + sep) == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields, char sep) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? std::string(1, sep) : "") + CsvField(fields[i], sep);
  return line + "\n";
}

std::string JsonString(const std::string& s) {
  std::string q = "\"";
  // As unsigned char, bytes from 0x80 up are not below 0x20, so UTF-8 passes unchanged.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\')
      q += std::string("\\") + static_cast<char>(c);
    else if (c < 0x20)
      q += common::Format("\\u%04x", c);
    else
      q += static_cast<char>(c);
  }
  return q + "\"";
}

std::string Decimal(std::string number, char sep) {
  if (sep == ';') std::replace(number.begin(), number.end(), '.', ',');
  return number;
}

}  // namespace kvt::stncalls
