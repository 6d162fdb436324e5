// What stncalls tells: reasons on standard error, "stncalls: " before them.
// Texts of the program are CP866 inside it, those of the store UTF-8; the
// terminal gets its own charset, csv and json UTF-8.
#pragma once

#include <string>

namespace kvt::stncalls {

// The reason of a failed system call in the suite's language (CP866).
std::string SystemReason(int error);

// A line on standard error; the text is already in the terminal's charset.
void Tell(const std::string& utf8);

// CP866 text in the terminal's charset, control characters as the
// screen's glyphs (a text from a file never commands the terminal).
std::string Shown(const std::string& cp866);
// The same for a text of the store or of the tariff file (UTF-8).
std::string ShownUtf8(const std::string& utf8);
// An argument typed in the terminal's charset as UTF-8, the form of the
// store's texts and of names on disk.
std::string TypedAsUtf8(const std::string& typed);

}  // namespace kvt::stncalls
