// The call database of /b:1 read back: its fields, and a record as a call.
#pragma once

#include <string>

#include "dbase/database_reader.h"
#include "stncalls/call.h"

namespace kvt::stncalls {

// False with a reason (UTF-8) when a field every call database has
// (DATE TIME AL TLF LONG SL) is missing or no character field.
bool CheckCallDatabase(const dbase::DatabaseReader& db, std::string& reason);

// The current record as a call; false with a reason (UTF-8).
bool CallFromDatabase(const dbase::DatabaseReader& db, Call& out, std::string& reason);

}  // namespace kvt::stncalls
