// stncalls report: calls, their total and average duration per group, as an
// aligned table, csv or json.
#pragma once

#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// The report's text (UTF-8) in the chosen format.
std::string FormatReport(const std::vector<ReportRow>& rows, GroupBy by, ReportFormat format);

// Rows of cells (UTF-8) in columns as wide as their widest cell, two blanks
// apart, each column to the right or not; with totalLine a line of dashes
// before the last row.
std::string AlignedTable(const std::vector<std::vector<std::string>>& cells, const std::vector<bool>& right,
                         bool totalLine = false);

// "H:MM:SS" of a number of seconds.
std::string HoursMinutes(int64_t seconds);

ReportFilter FilterOf(const Options& opts);

int RunReport(Store& store, const Options& opts);

}  // namespace kvt::stncalls
