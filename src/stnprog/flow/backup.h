// The backup of the tables as read from the exchange, saved beside the
// parameter file before the exchange is programmed.
#pragma once

#include <string>

#include "stnprog/flow/stnprog.h"

namespace kvt::stnprog {

// The parameter file the backup goes beside: the output name, else the
// input name, else the default.
std::string ParamFileName(const Stnprog& p);

// Writes p.AsRead as a whole to BackupName(ParamFileName(p), now). On a
// failure the error (code 38, place "SaveBackup", the backup's name) is
// reported and false returned: the exchange must not be programmed.
bool SaveBackup(Stnprog& p, long long localSeconds);

}  // namespace kvt::stnprog
