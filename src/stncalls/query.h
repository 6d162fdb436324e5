// What a report, a chart or the call list asks of the store: which calls
// (the filter), how they are grouped, sorted and cut to a top list, and
// their costs from the tariffs. One piece for every front end, so the
// command line and a web page never disagree. The SQL is the same on both
// engines and every value in it is a bound parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stncalls/call.h"
#include "stncalls/call_query.h"
#include "stncalls/store.h"
#include "stncalls/tariffs.h"

namespace kvt::stncalls {

// One group of a report. Exchange is set where the grouping keeps the
// exchanges apart (extension, trunk, program).
struct ReportRow {
  std::string Exchange;
  std::string Group;
  int64_t Calls = 0;
  int64_t TotalSeconds = 0;
  int64_t Incoming = 0;     // of Calls
  int64_t Cost = 0;         // minor units
  int64_t Unpriced = 0;     // outgoing calls no tariff matches
  std::string First, Last;  // the first and the last call's start, at least where the days are open
};

struct ReportResult {
  std::vector<ReportRow> Rows;         // sorted, at most Top of them
  ReportRow Total;                     // every call the filter takes
  int64_t Groups = 0;                  // before the top list
  std::vector<std::string> Exchanges;  // every exchange in the store
};

// One call of the list with what is worked out for it.
struct ListedCall {
  std::string Exchange;
  Call Fields;
  bool Incoming = false;
  CallCost Cost;
};

// Adds one to a group: its count, seconds, direction and cost.
void AddCall(ReportRow& row, const std::string& number, int duration, const std::string& started,
             const Tariffs* tariffs);
void AddRow(ReportRow& into, const ReportRow& row);

// The names of the store's exchanges in the order they came.
bool StoreExchanges(Store& store, std::vector<std::string>& names);

// The ISO week "2024-W22" of a day "YYYY-MM-DD".
std::string IsoWeek(const std::string& day);

// The groups of the calls the query takes; tariffs may be nullptr (no costs).
bool RunQuery(Store& store, const CallQuery& query, const Tariffs* tariffs, ReportResult& out);

// Takes each group as it is complete; false stops the query (as a failure).
using GroupStream = std::function<bool(const ReportRow&)>;

// The groups in their own order (no sort, no top list), each handed to
// `each` and not kept, so memory stays flat however many groups; out gets
// the total and the count of groups. out.Exchanges is left as it is.
bool StreamGroups(Store& store, const CallQuery& query, const Tariffs* tariffs, ReportResult& out,
                  const GroupStream& each);

// The calls the filter takes, oldest first, one at a time; each returns
// false to stop (as a failure).
bool ListCalls(Store& store, const CallFilter& filter, const Tariffs* tariffs,
               const std::function<bool(const ListedCall&)>& each);

// The WHERE clause of the filter and its parameters (appended to params).
std::string FilterSql(const CallFilter& filter, std::vector<std::string>& params);

}  // namespace kvt::stncalls
