// The service program's run: start-up steps in their fixed order, the main
// sequence, and the exit routine every end passes through.
#pragma once

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// Runs the whole program on the given objects; argv is already CP866.
// Never returns: ends through the exit routine with the error code.
[[noreturn]] void RunStnserv(Stnserv& s, int argc, const char* const* argv);

// Identifies the exchange and keeps what the download depends on: the
// identification's length, the station mask (models 2 and 3) and the number
// of linked stations (bits set in the mask for model 2, else 1). False, with
// the port error (": статус") set, when the exchange does not answer.
bool IdentifyStation(Stnserv& s);

// The exit routine: close windows, files and databases, report, end.
[[noreturn]] void ExitStnserv();

}  // namespace kvt::stnserv
