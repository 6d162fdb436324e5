// Structure of the call-record database that the service program appends to:
// the one list of its fields, which the database is created with, the
// service program writes and stncalls reads back.
#pragma once

#include <vector>

#include "dbase/database.h"

namespace kvt::dbase {

// The fields' names.
inline constexpr const char kCallDate[] = "DATE";
inline constexpr const char kCallTime[] = "TIME";
inline constexpr const char kCallExtension[] = "AL";
inline constexpr const char kCallNumber[] = "TLF";
inline constexpr const char kCallDuration[] = "LONG";
inline constexpr const char kCallTrunk[] = "SL";  // the station digit first when NOMSTA is written
inline constexpr const char kCallStation[] = "NOMSTA";
inline constexpr const char kCallProgramNumber[] = "PRNOM";

// When a field is part of the file and of a record.
enum class CallFieldUse {
  Always,          // every database
  Linked,          // databases for linked installations, records of models 2 and 3
  LinkedStations,  // the same, records only with two stations or more
};

struct CallDbField {
  const char* Name;
  int Width;
  CallFieldUse Use;
};

// The fields in the file's order.
inline constexpr CallDbField kCallDbFields[] = {
    {kCallDate, 8, CallFieldUse::Always},
    {kCallTime, 8, CallFieldUse::Always},
    {kCallExtension, 3, CallFieldUse::Always},
    {kCallNumber, 18, CallFieldUse::Always},
    {kCallDuration, 8, CallFieldUse::Always},
    {kCallTrunk, 3, CallFieldUse::Always},
    {kCallStation, 1, CallFieldUse::LinkedStations},
    {kCallProgramNumber, 5, CallFieldUse::Linked},  // four digit nibbles give five characters
};

// Whether a record of an exchange of this model and station count carries the field.
bool CallFieldWritten(const CallDbField& field, int model, int stationCount);

// DATE TIME AL TLF LONG SL, and for linked installations NOMSTA PRNOM.
std::vector<CharField> CallDatabaseFields(bool model1Only);

}  // namespace kvt::dbase
