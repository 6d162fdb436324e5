// The numbers of the tables that the exchange would get only in part. Its
// records hold a number's digits up to the first character they cannot hold
// (a letter, a blank before the digits or between them), so what stands
// from there on never reaches the exchange. The user is told of each such
// number before the exchange is programmed; what is programmed stays as the
// records hold it.
#pragma once

#include <string>
#include <vector>

#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stnprog {

// The note (CP866) on the number `text` at `where`, packed into a record as
// at most `digits` digits: the number as it stands and what the exchange
// gets; "" when the exchange gets all of it.
std::string CutNumberNote(const std::string& where, const std::string& text, int digits);

// The notes on every number of the tables that programming the exchange of
// env would cut, in the order the tables are written: every column whose
// record holds packed digits, in each row the exchange is sent. Each names
// its row as the editors do (the trunk line, the extension, the code a
// phonebook's editor shows) and the column.
std::vector<std::string> CutNumbers(const Tables& t, const StationEnv& env);

}  // namespace kvt::stnprog
