// The numbers of the tables that the exchange would get only in part. Its
// records hold a number's digits up to the first character they cannot hold
// (a letter, a blank before the digits or between them), so what stands
// from there on never reaches the exchange. The user is told of each such
// number before the exchange is programmed; what is programmed stays as the
// records hold it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stnprog {

// A number the exchange would get in part (CP866 texts).
struct CutNumber {
  std::string Where;   // its row and column: "СЛ1, Буфер дополнительного набора"
  std::string Number;  // as the tables hold it, without its trailing blanks
  std::string Got;     // what the exchange's record holds of it
};

// The number `text` at `where` when packing it into a record as at most
// `digits` digits would leave out something but blanks.
std::optional<CutNumber> CutOf(const std::string& where, const std::string& text, int digits);

// The line for the user on it: where, the number and what the exchange gets.
std::string CutNumberNote(const CutNumber& cut);

// Every number of the tables that programming the exchange of env would cut, in the order the tables are written: every
// column whose record holds packed digits, in each row the exchange is sent. Each names its row as the editors do (the
// trunk line, the extension, the code a phonebook's editor shows) and the column.
std::vector<CutNumber> CutNumbers(const Tables& t, const StationEnv& env);

}  // namespace kvt::stnprog
