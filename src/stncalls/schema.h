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
inline constexpr int kSchemaVersion = 4;

// Why a store of a newer version than this program's is refused.
std::string NewerSchemaReason(int version);

// The temporary table a PostgreSQL session stages a file's calls in.
extern const char kStagingTable[];

// Columns of the staging table that Stage fills, in order.
inline constexpr int kStagedColumns = 8;
extern const char kStageColumns[];

// Adds the staged calls that are not there yet and did not start before
// the exchange's pruned day; $1 is the exchange's id, and only the calls
// that started from $2 and before $3 ('' for no end) are taken, so that
// the calls go in a range of days at a time (equal calls share a day).
extern const char kAddStaged[];

// PostgreSQL puts a file's calls that start after the exchange's latest one
// straight into the calls table by a COPY of these columns, as long as they
// can be numbered among their equals as they come; the rest is staged.
// kLatestCall gives the exchange's latest call's start and its pruned day
// ('' for none; $1 its id); kAddStagedAfterCopied is kAddStaged for the
// staged rest of such a file, $4 the latest start before the file.
extern const char kCallColumns[];
extern const char kLatestCall[];
extern const char kAddStagedAfterCopied[];

// SQLite stages a file's calls by their fields with how many times each
// occurs, so the calls go in in the key's order with no sort: the table,
// the statement that counts one call in ($1..$8 the staged columns), and
// the two that add the first occurrences and the further ones (rare:
// equal calls in one file), as kAddStaged does. kCountTallied counts the
// rows kAddTallied goes through, each of which it hands to the connection's
// function stncalls_counted, so the share done is known as it goes.
extern const char kTallyTable[];
extern const char kCountTallied[];
extern const char kTallyCall[];
extern const char kAddTallied[];
extern const char kAddTalliedRepeats[];

// The import's line in the log: exchange, file, time, records, added, number width.
extern const char kLogImport[];

// A number width of the exchange's earlier imports other than $2 ($1 the exchange).
extern const char kOtherNumberWidth[];

// Pruning: the exchanges it concerns ($1 the name, '' for every one), the
// calls of one exchange ($1 its id) before a day ($2), and the record of
// the pruned day that keeps the later day of two prunes.
extern const char kPrunedExchanges[];
extern const char kPruneCalls[];
extern const char kRecordPrune[];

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
