// stncalls chart: an SVG bar chart of the calls and their minutes per day or
// per hour of the day, one panel each.
#pragma once

#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/query.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// Every hour of the day, or every day from `from` to `to` ("YYYY-MM-DD";
// "" for the first or last day in rows), with the groups that have no calls
// as empty ones.
std::vector<ReportRow> ChartBars(const std::vector<ReportRow>& rows, GroupBy by, const std::string& from,
                                 const std::string& to);

// The SVG document (UTF-8) for the bars, at least as wide as its title: a
// scale of round steps with grid lines, and the x labels (days with their
// year) thinned so that they never meet.
std::string ChartSvg(const std::vector<ReportRow>& bars, GroupBy by, const std::string& title);

// The chart the options ask for; false with the reason ("" when an
// exchange the store does not hold was told on standard error).
bool MakeChart(Store& store, const Options& opts, std::string& svg, std::string& reason);

int RunChart(Store& store, const Options& opts);

}  // namespace kvt::stncalls
