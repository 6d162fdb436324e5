// stncalls report: calls, incoming ones, their total and average duration
// and (with tariffs) their cost per group, as an aligned table under a line
// saying what it covers, as csv or as json.
#pragma once

#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/query.h"
#include "stncalls/store.h"
#include "stncalls/tariffs.h"

namespace kvt::stncalls {

// How a report is written: its grouping, format, csv separator, and the
// tariffs' currency when it has costs.
struct ReportLook {
  GroupBy By = GroupBy::Extension;
  ReportFormat Format = ReportFormat::Table;
  char Sep = ',';
  bool Costs = false;
  std::string Currency;
  std::string Header;  // the table's first line, "" for none
};

// The report's text (UTF-8).
std::string FormatReport(const ReportResult& result, const ReportLook& look);

// The table's cells (UTF-8): the heading, a line per group, the total line.
std::vector<std::vector<std::string>> ReportCells(const ReportResult& result, const ReportLook& look);

// "H:MM:SS" of a number of seconds.
std::string HoursMinutes(int64_t seconds);

// The line above a table: the exchanges, the days and the filters it covers.
std::string CoverageLine(const CallQuery& q, const std::vector<std::string>& exchanges, const std::string& first,
                         const std::string& last);

// The tariffs the options name (nullptr without a file); false with the
// reason on standard error when the file is refused.
bool LoadTariffs(const Options& opts, Tariffs& tariffs, const Tariffs*& used);

// The report the options ask for and how it is written; the exit status
// (0, 1 a store problem, 2 usage) with the reason ("" when an exchange the
// store does not hold was told on standard error).
int MakeReport(Store& store, const Options& opts, const Tariffs* tariffs, ReportResult& result, ReportLook& look,
               std::string& reason);

int RunReport(Store& store, const Options& opts);

}  // namespace kvt::stncalls
