// What stncalls tells: reasons on standard error, "stncalls: " before them.
// Every reason stncalls passes between its parts is UTF-8, as the store's
// (SQLite's, libpq's) and the names of files are: a CP866 text, the
// program's own or a file's bytes, becomes UTF-8 where it enters a reason
// (Shown), and the reason is put into the terminal's charset once, by Tell.
// The same goes for everything else it composes; only what a person reads
// (standard error, the tables, the usage) is put into the terminal's charset
// on its way out. What the user types arrives in that charset and is taken
// as UTF-8.
#pragma once

#include <string>

namespace kvt::stncalls {

// The reason of a failed system call in the suite's language (UTF-8).
std::string SystemReason(int error);

// A line on standard error; the text is UTF-8, written in the terminal's charset.
void Tell(const std::string& utf8);

// CP866 text into UTF-8, control characters as the screen's glyphs (a text
// from a file never commands the terminal).
std::string Shown(const std::string& cp866);

// What the user typed (an argument, a variable of the environment) as UTF-8.
std::string Typed(const char* given);

}  // namespace kvt::stncalls
