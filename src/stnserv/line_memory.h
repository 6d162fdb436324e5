// The line found by the last speed search on a port, kept in the working
// directory as "COM<n>.stnserv-line" (the speed and whether the line
// echoes), so that the next run tries it before searching. Written only when
// a search found another line than the file tells; a missing or damaged file
// only means a full search.
#pragma once

#include <string>

#include "link/line_driver.h"

namespace kvt::stnserv {

// The file's name for the port of index portIndex (0 for COM1).
std::string LineMemoryPath(int portIndex);

// The line the file tells; speed 0 when it tells none.
link::FoundLine RecallLine(const std::string& path);

// Keeps the line found when it is not the one the file tells already. A
// failure to write is no error of the run.
void KeepLine(const std::string& path, const link::FoundLine& line);

}  // namespace kvt::stnserv
