// The service program's run: start-up steps in their fixed order, the main
// sequence, and the exit routine every end passes through.
#pragma once

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// Runs the whole program on the given objects; argv is already CP866.
// Never returns: ends through the exit routine with the error code.
[[noreturn]] void RunStnserv(Stnserv& s, int argc, const char* const* argv);

// Step 7: identify the exchange and keep mask, count and name.
bool IdentifyStation(Stnserv& s);

// The exit routine: close windows, files and databases, report, end.
[[noreturn]] void ExitStnserv();

}  // namespace kvt::stnserv
