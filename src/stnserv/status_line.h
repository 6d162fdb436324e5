// The exchange's status line: maker and model designation, variant, software
// version, kind of installation, factory number and the exchange's clock.
#pragma once

#include <string>

#include "link/station_link.h"
#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// The status line for the identified exchange (CP866, at most 255 characters).
std::string ComposeStatusLine(const link::StationLink& link, const std::string& stationName);

// The status line in at most width columns: a station name that makes it
// wider is cut as far as needed (to one character at least), so that the
// version and the clock still show; a line still too wide is cut at the end.
std::string FitStatusLine(const link::StationLink& link, const std::string& stationName, std::size_t width);

// Shows the status line: on the console, or in dialog mode on a terminal in a
// window at the top of the screen (fitted to it, see FitStatusLine), kept until a key or mouse button when waitForKey
// is set and for 30 ticks otherwise. A window failure sets code 7 and gives false.
bool ShowStatus(Stnserv& s, bool waitForKey);

}  // namespace kvt::stnserv
