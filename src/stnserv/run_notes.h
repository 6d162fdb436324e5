// Lines for the user on standard error, beside the messages of the exit
// routine (which stay as they are): why something failed and what to do
// about it, and what a download stored. While the screen shows windows the
// lines are kept, and written once the terminal is given back.
#pragma once

#include <string>

namespace kvt::stnserv {

// One line "Stnserv: " + text (CP866), written in the user's charset; with
// stamped, this PC's date and time in front of it.
void TellUser(const std::string& cp866, bool stamped = false);

// The same for a text the user gave that has no CP866 form: "Stnserv: " +
// given (UTF-8, as it came) + ": " + cp866.
void TellUserAbout(const std::string& given, const std::string& cp866);

// Writes the lines kept while the screen was up (the exit routine runs it
// after its message, once the screen has ended).
void WriteHeldNotes();

// This PC's local date and time, "YYYY-MM-DD HH:MM:SS".
std::string StampNow();

}  // namespace kvt::stnserv
