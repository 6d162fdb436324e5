// The store in a PostgreSQL database, for many exchanges at many sites: the
// connection URI as libpq takes it (the password from the URI, PGPASSWORD or
// ~/.pgpass). Imports of one exchange take turns; imports of different
// exchanges run side by side.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stncalls/store.h"

namespace kvt::stncalls {

// A file's staged calls go into the store a range of days at a time, so
// the share done is known as they go: the calls that started from From and
// before To ("" for no end), Calls of them.
struct DayRange {
  std::string From, To;
  int64_t Calls = 0;
};
// The ranges for the staged calls of each day ("YYYY-MM-DD"), staged in
// all: a few, each of many calls; every day in one of them, in order.
std::vector<DayRange> StagedRanges(const std::map<std::string, int64_t>& days, int64_t staged);

// version 0: a store that is there, for reading only.
std::unique_ptr<Store> OpenPgStore(const std::string& uri, int version, std::string& reason);

}  // namespace kvt::stncalls
