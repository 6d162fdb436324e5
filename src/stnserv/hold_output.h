// The download's hold on its output (calls/output_lock), with the service
// program's errors and reasons when it cannot be had.
#pragma once

#include "calls/output_lock.h"
#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// Holds the download's output s.OutName (a text output that is no regular
// file needs no hold). On failure sets the output's open error (41 for the
// database, 44 with the extra check, 31 for a text file; place "Stnserv",
// the name as detail) and tells the reason on standard error.
bool HoldOutput(Stnserv& s, calls::OutputLock& lock);

}  // namespace kvt::stnserv
