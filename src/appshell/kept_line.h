// The identification every program on the line starts with: the line kept
// from the last speed search on the port is tried first, and the line found
// is kept for the next run (link/line_memory.h).
#pragma once

#include "link/station_link.h"

namespace kvt::appshell {

// Identifies the exchange on COM<portIndex + 1> with the line kept in the
// working directory; a line found that could not be kept is told to the
// user, once a run, as a line on what the run did (it fails nothing, so no
// error box shows it among its reasons). The identification's length, or -1.
int IdentifyOnKeptLine(link::StationLink& link, int portIndex);

}  // namespace kvt::appshell
