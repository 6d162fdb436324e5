// Structure of the call-record database that the service program appends to.
#pragma once

#include <vector>

#include "dbase/database.h"

namespace kvt::dbase {

// DATE TIME AL TLF LONG SL, and for linked installations NOMSTA PRNOM.
std::vector<CharField> CallDatabaseFields(bool model1Only);

}  // namespace kvt::dbase
