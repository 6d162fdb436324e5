// stncalls chart: an SVG bar chart of the calls and their minutes per day or
// per hour of the day, one panel each.
#pragma once

#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/query.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// Every hour of the day, or every day from the first to the last in rows,
// with the groups that have no calls as empty ones.
std::vector<ReportRow> ChartBars(const std::vector<ReportRow>& rows, GroupBy by);

// The SVG document (UTF-8) for the bars; title is shown above them.
std::string ChartSvg(const std::vector<ReportRow>& bars, GroupBy by, const std::string& title);

// The chart the options ask for; false with the reason.
bool MakeChart(Store& store, const Options& opts, std::string& svg, std::string& reason);

int RunChart(Store& store, const Options& opts);

}  // namespace kvt::stncalls
