// The backup of the tables as read from the exchange, saved beside the
// parameter file before the exchange is programmed.
#pragma once

#include <string>

#include "stnprog/flow/stnprog.h"

namespace kvt::stnprog {

// The parameter file the backup goes beside: the output name, else the
// input name, else the default.
std::string ParamFileName(const Stnprog& p);

// Writes p.AsRead as a whole to BackupName(ParamFileName(p), now). A backup
// only helps: when it cannot be written the user is told why (in a box in
// dialog mode, and on standard error) and false is returned; the exchange is
// programmed all the same and the run's status is not changed.
bool SaveBackup(Stnprog& p, long long localSeconds);

}  // namespace kvt::stnprog
