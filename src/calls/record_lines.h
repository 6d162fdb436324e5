// The lines of the two text outputs: the listing for the accounting program
// (/b:2, with its header) and the comma-separated import text (/b:3).
#pragma once

#include <string>
#include <vector>

#include "calls/call_record.h"
#include "link/station_time.h"

namespace kvt::calls {

// The header written once per run before the first record: an empty line,
// the time of the listing and the column titles.
std::vector<std::string> ListingHeader(const link::CalendarTime& now);

std::string ListingLine(const CallRecordText& r, uint8_t model, int16_t stationCount);
std::string ImportLine(const CallRecordText& r, uint8_t model, int16_t stationCount);

}  // namespace kvt::calls
