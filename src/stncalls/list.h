// stncalls list: the calls the filter takes, one line each (date, time,
// exchange, extension, trunk, number, duration, direction, cost), as a table
// of fixed columns, csv or json, written as they come from the store.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/query.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// The table's heading and one call's cells (UTF-8), with or without costs.
std::vector<std::string> ListHeading(bool costs);
std::vector<std::string> ListCells(const ListedCall& call, bool costs);

// Takes each piece of the list's text; false when it could not be written
// (the writer has told why), which ends the list.
using TextSink = std::function<bool(const std::string&)>;

// Writes the list through write; the exit status (1 when the store or the
// output fails).
int RunList(Store& store, const Options& opts, const TextSink& write);
// The same on standard output, which a failed write cuts back to where the
// list began.
int RunList(Store& store, const Options& opts);

}  // namespace kvt::stncalls
