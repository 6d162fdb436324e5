// The columns of a table's column list that a version's parameter file line
// holds, in the line's order: for any column type with File.Form,
// File.Column and CarriedBy(Version).
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "tables/version.h"

namespace kvt::stnprog {

template <typename Column, typename Form>
std::vector<const Column*> FileColumns(std::span<const Column> columns, Version version, Form none) {
  std::vector<const Column*> out;
  for (const Column& c : columns)
    if (c.File.Form != none && c.CarriedBy(version)) out.push_back(&c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Column* x, const Column* y) { return x->File.Column < y->File.Column; });
  return out;
}

}  // namespace kvt::stnprog
