/*
 * Builds display names from the editors' CP866 texts by trimming titles and reading grid captions.
 * For a caption, the last row fixes where each column starts, and the rows above are searched at
 * that position for the cell covering it. The words found are joined from top to bottom.
 */
#include "stndiff/labels.h"

#include <cstring>

#include "tables/sl_columns.h"
#include "tables/table_labels.h"

namespace kvt::stndiff {

namespace {

// Code page 866's box-drawing characters that part a caption row's cells,
// and the rule that fills a cell with a line.
bool CellSeparator(unsigned char c) {
  return c == 0xB3 || c == 0xB4 || c == 0xC1 || c == 0xC2 || c == 0xC3 || c == 0xC5;
}
constexpr char kRule = static_cast<char>(0xC4);

// The cell of a caption row that holds column x: [from, to).
void CellAround(const std::string& row, std::size_t x, std::size_t& from, std::size_t& to) {
  // When x falls on a separator itself, the cell to its left is taken: for separators at 2 and 5,
  // x = 2 gives [0, 2).
  from = x;
  while (from > 0 && !CellSeparator(static_cast<unsigned char>(row[from - 1]))) --from;
  to = x;
  while (to < row.size() && !CellSeparator(static_cast<unsigned char>(row[to]))) ++to;
}

void AddWord(std::string& name, const std::string& word) {
  if (word.empty()) return;
  // A trailing hyphen counts as a word break, so it goes and no blank is put in. A hyphen on the
  // last word stays.
  if (!name.empty() && name.back() == '-') {
    name.pop_back();
  } else if (!name.empty()) {
    name += ' ';
  }
  name += word;
}

}  // namespace

std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  // Text of blanks alone must return here, since substr from npos would throw.
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

std::string TitleName(const std::string& title) {
  std::string name = title;
  // Brackets go before the blanks, which only then stand at the ends. Either bracket may be
  // absent.
  if (!name.empty() && name.front() == '[') name.erase(0, 1);
  if (!name.empty() && name.back() == ']') name.pop_back();
  return Trimmed(name);
}

std::vector<std::string> CaptionColumnNames(const char* const* caption) {
  std::vector<std::string> rows;
  // A null pointer ends the caption as well as an empty text.
  for (const char* const* r = caption; *r && **r; ++r) rows.emplace_back(*r);
  std::vector<std::string> names;
  if (rows.empty()) return names;
  const std::string& last = rows.back();
  for (std::size_t x = 0; x < last.size(); ++x) {
    if (CellSeparator(static_cast<unsigned char>(last[x]))) continue;
    if (x > 0 && !CellSeparator(static_cast<unsigned char>(last[x - 1]))) continue;  // not a cell's first column
    std::string name;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
      // A row too short to reach x adds no word.
      if (x >= rows[r].size()) continue;
      std::size_t from = 0, to = 0;
      CellAround(rows[r], x, from, to);
      const std::string cell = rows[r].substr(from, to - from);
      // A cell with any rule character is a drawn line, not words.
      if (cell.find(kRule) == std::string::npos) AddWord(name, Trimmed(cell));
    }
    // Pushed even when empty, so a name's index stays its column's index.
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> TrunkColumnNames() {
  std::vector<std::string> names;
  for (const stnprog::TrunkColumn& c : stnprog::TrunkColumns()) names.emplace_back(c.Label);
  return names;
}

}  // namespace kvt::stndiff
