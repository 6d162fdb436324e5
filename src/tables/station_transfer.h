// Every table read from or written to the exchange, in the table list's
// order (timers, forwarding, trunk lines, direction tables, extensions,
// external numbers), with each table's own requests and nothing else. The
// results are values: the caller decides how a failed transfer ends.
#pragma once

#include <functional>

#include "link/station_link.h"
#include "tables/progress.h"
#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stnprog {

// The exchange as the tables see it from the link's identification fields
// (trunk lines and extensions within the tables' sizes), with the version's
// value and whole part as taken at start-up.
StationEnv LinkEnv(const link::StationLink& link, double verNum, int verMajor);

// Reads the tables of the list in order, calling beforeTable(i) before table i;
// stops at the first that fails and returns its index, or -1 when all were
// read. Tables read before a failure stay as read.
int ReadStationTables(link::StationLink& link, Tables& tables, const StationEnv& env, Progress& progress,
                      const std::function<void(int)>& beforeTable);

// Writes the tables of the list in order, calling beforeTable(i) before table
// i and written(i, ok) after it; with stopAtFailure it stops after the first
// table that failed. Timer values that do not fit the exchange's steps
// (found by the timers, the first table, before their first write) stop it
// always, so nothing is written. True when every table was written.
bool WriteStationTables(link::StationLink& link, Tables& tables, const StationEnv& env, Progress& progress,
                        bool stopAtFailure, const std::function<void(int)>& beforeTable,
                        const std::function<void(int, bool)>& written);

}  // namespace kvt::stnprog
