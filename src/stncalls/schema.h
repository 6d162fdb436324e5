// The schema of the store as steps from one version to the next, and the SQL
// both engines run. Every value reaches the SQL as a bound parameter.
#pragma once

#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

enum class Dialect { Sqlite, Postgres };

// The statements that take a store from version v - 1 to v (v from 1).
std::vector<std::string> MigrationStep(int version, Dialect d);
inline constexpr int kSchemaVersion = 3;

// Why a store of a newer version than this program's is refused.
std::string NewerSchemaReason(int version);

// The temporary table one session stages a file's calls in.
std::string StagingTable(Dialect d);

// Columns of the staging table that Stage fills, in order.
inline constexpr int kStagedColumns = 9;
extern const char kStageColumns[];

// Adds the staged calls that are not there yet; $1 is the exchange's id.
extern const char kAddStaged[];

// The import's line in the log: exchange, file, time, records, added, number width.
extern const char kLogImport[];

// A number width of the exchange's earlier imports other than $2 ($1 the exchange).
extern const char kOtherNumberWidth[];

// The report's query: one row per group (its text, calls, seconds). Parameters: $1 from, $2 to (inclusive "YYYY-MM-DD
// HH:MM:SS" bounds), and $3 the exchange's name when byExchange.
std::string ReportQuery(GroupBy by, bool byExchange, Dialect d);

// The PC's offset from UTC in seconds at a local time "YYYY-MM-DD HH:MM:SS".
int LocalUtcOffset(const std::string& started);

// LocalUtcOffset of the hour last asked for, kept for the next call.
class ZoneOffsets {
 public:
  int For(const std::string& started) {
    if (started.compare(0, 13, hour_) != 0) {
      hour_ = started.substr(0, 13);
      offset_ = LocalUtcOffset(started);
    }
    return offset_;
  }

 private:
  std::string hour_;
  int offset_ = 0;
};

}  // namespace kvt::stncalls
