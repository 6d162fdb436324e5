// The line found by the last speed search on a port, kept in the working
// directory as "COM<n>.stnserv-line" (the speed and whether the line
// echoes), so that the next run of any program on that port tries it before
// searching. Written only when a search found another line than the file
// tells; a missing or damaged file only means a full search.
#pragma once

#include <string>

#include "link/line_driver.h"

namespace kvt::link {

// The file's name for the port of index portIndex (0 for COM1).
std::string LineMemoryPath(int portIndex);

// The line the file tells; speed 0 when it tells none.
FoundLine RecallLine(const std::string& path);

// Keeps the line found when it is not the one the file tells already: 0 when
// it is kept (or there is nothing to keep), else the errno of the failed
// write, which leaves the file as it was.
int KeepLine(const std::string& path, const FoundLine& line);

// The line for the user (CP866, no line end) on a line that was not kept:
// the file, the system's reason, and what it means for the next run.
std::string LineNotKeptText(const std::string& path, int error);

}  // namespace kvt::link
