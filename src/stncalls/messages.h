// What stncalls tells: reasons on standard error, "stncalls: " before them.
// The program's own texts are CP866 in its source; what it composes from them
// and from the store is UTF-8, and only what a person reads (standard error,
// the tables, the usage) is put into the terminal's charset on its way out.
// What the user types arrives in that charset and is taken as UTF-8.
#pragma once

#include <string>

namespace kvt::stncalls {

// The reason of a failed system call in the suite's language (CP866).
std::string SystemReason(int error);

// A line on standard error; the text is UTF-8, written in the terminal's charset.
void Tell(const std::string& utf8);

// CP866 text into UTF-8, control characters as the screen's glyphs (a text
// from a file never commands the terminal).
std::string Shown(const std::string& cp866);

// What the user typed (an argument, a variable of the environment) as UTF-8.
std::string Typed(const char* given);

}  // namespace kvt::stncalls
