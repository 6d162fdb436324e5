// What stncalls tells: reasons on standard error, "stncalls: " before them.
// Texts of the program are CP866 inside it; the terminal gets UTF-8.
#pragma once

#include <string>

namespace kvt::stncalls {

// A line on standard error; the text is UTF-8.
void Tell(const std::string& utf8);

// CP866 text into UTF-8 for the terminal.
std::string Shown(const std::string& cp866);

}  // namespace kvt::stncalls
