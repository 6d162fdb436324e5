// The columns of a table's column list that a parameter file line holds, in
// the line's order, and the line put together from them: for any column
// type with File.Form and File.Column (and CarriedBy(Version) where the
// version decides what the line holds).
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/version.h"

namespace kvt::stnprog {

// The columns with a file form that `holds` keeps, by File.Column.
template <typename Column, typename Form, typename Holds>
std::vector<const Column*> FileColumnsWhere(std::span<const Column> columns, Form none, Holds holds) {
  std::vector<const Column*> out;
  for (const Column& c : columns)
    if (c.File.Form != none && holds(c)) out.push_back(&c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Column* x, const Column* y) { return x->File.Column < y->File.Column; });
  return out;
}

// Those the version carries.
template <typename Column, typename Form>
std::vector<const Column*> FileColumns(std::span<const Column> columns, Version version, Form none) {
  return FileColumnsWhere(columns, none, [version](const Column& c) { return c.CarriedBy(version); });
}

// The line grown to column `to` with the filler's characters at their
// places, blanks beyond the filler.
void FillTo(std::string& line, std::size_t to, std::string_view filler);

// A line that starts with `start` (the row's number), then the text of each
// of the columns at its column, the gaps and the rest of the filler taken
// from the filler (the columns are written over it).
template <typename Column, typename Text>
std::string FileLineOf(std::string start, const std::vector<const Column*>& columns, std::string_view filler,
                       Text text) {
  for (const Column* c : columns) {
    FillTo(start, static_cast<std::size_t>(c->File.Column), filler);
    start += text(*c);
  }
  FillTo(start, filler.size(), filler);
  return start;
}

}  // namespace kvt::stnprog
