// stncalls list: the calls the filter takes, one line each (date, time,
// exchange, extension, trunk, number, duration, direction, cost), as a table
// of fixed columns, csv or json, written as they come from the store.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/query.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// The table's heading and one call's cells (UTF-8), with or without costs.
std::vector<std::string> ListHeading(bool costs);
std::vector<std::string> ListCells(const ListedCall& call, bool costs);

// Writes the list to out; the exit status (1 when the store or the output fails).
int RunList(Store& store, const Options& opts, std::FILE* out);

}  // namespace kvt::stncalls
