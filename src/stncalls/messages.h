// What stncalls tells: reasons on standard error, "stncalls: " before them.
// Texts of the program are CP866 inside it; the terminal gets UTF-8.
#pragma once

#include <string>

namespace kvt::stncalls {

// The reason of a failed system call in the suite's language (CP866).
std::string SystemReason(int error);

// A line on standard error; the text is UTF-8.
void Tell(const std::string& utf8);

// CP866 text into UTF-8 for the terminal, control characters as the
// screen's glyphs (a text from a file never commands the terminal).
std::string Shown(const std::string& cp866);

}  // namespace kvt::stncalls
