// The status line's window of dialog mode.
#pragma once

#include <string>

namespace kvt::stnserv {

// Columns of the line inside the window (the screen's 80 less the border).
inline constexpr int kStatusLineCols = 78;

// Starts the screen when there is a terminal; false when windows cannot be shown.
bool StatusWindowAvailable();

// Opens the window over the top three rows, writes the line centred in it
// (a line wider than kStatusLineCols is cut at the border), waits (for a key
// or mouse button, or 30 ticks) and closes it. False, with the toolkit's code
// of what failed, when the window cannot be opened or written.
bool ShowStatusWindow(const std::string& line, bool waitForKey);

}  // namespace kvt::stnserv
