// The service program's names for the lines of the two text outputs (they live in calls/, which
// stncalls shares).
#pragma once

#include "calls/record_lines.h"
#include "stnserv/call_record.h"

namespace kvt::stnserv {

using calls::ImportLine;
using calls::ListingHeader;
using calls::ListingLine;

}  // namespace kvt::stnserv
