// Command-line texts the program cannot keep as written: a name with
// characters that code page 866 lacks is refused (it would name another
// file), and an output name cut to its longest length is told.
#pragma once

#include <string>

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// After the command line was parsed: false, with code 3 and the option as
// detail (and the reason on standard error), when s.UnkeptArgument is set.
bool ArgumentsKept(Stnserv& s);

// Tells on standard error when the /o name given in argv (CP866) was longer
// than the options record keeps, with the name that will be used.
void NoteCutOutputName(const Stnserv& s, int argc, const char* const* argv);

}  // namespace kvt::stnserv
