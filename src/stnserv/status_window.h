// The status line's window of dialog mode.
#pragma once

#include <string>

namespace kvt::stnserv {

// Starts the screen when there is a terminal; false when windows cannot be shown.
bool StatusWindowAvailable();

// Opens the window over the top three rows, writes the line centred in it,
// waits (for a key or mouse button, or 30 ticks) and closes it. False when
// the window cannot be opened or the line does not fit.
bool ShowStatusWindow(const std::string& line, bool waitForKey);

}  // namespace kvt::stnserv
