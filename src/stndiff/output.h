// The differences as they are printed: text lines in the tables' words with
// a summary line, or comma-separated values, or JSON, all in UTF-8 (the run
// prints the text form in the terminal's charset; CSV and JSON stay UTF-8).
#pragma once

#include <string>

#include "stndiff/difference.h"

namespace kvt::stndiff {

enum class OutputFormat { Text, Csv, Json };

// "Переадресация: 21: 20 -> 25" per difference, then "Различий: 3 в таблицах: 2"
// (or "Различий нет"); an empty value reads "(нет)".
std::string RenderText(const Differences& diffs);
// A header "table,row,column,old,new" and a record per difference.
std::string RenderCsv(const Differences& diffs);
// {"differences": [{"table", "row", "column", "old", "new"}...], "count": N, "tables": M}
std::string RenderJson(const Differences& diffs);

std::string Render(const Differences& diffs, OutputFormat format);

}  // namespace kvt::stndiff
