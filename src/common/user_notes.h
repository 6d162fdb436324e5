// Lines for the user on standard error beside a program's messages (which
// stay as they are): why something failed and what to do about it. While the
// program's screen is up the lines are kept, and written at the end, after
// the exit routine has given back the terminal and shown its message.
#pragma once

#include <string>

namespace kvt::common {

// The program's name in front of each line ("Kvt_cfg") and the test of
// whether its screen is up (nullptr: never).
void SetUserNotes(const char* program, bool (*screenUp)());

// One line "<program>: " + text (CP866), written in the user's charset.
void TellUser(const std::string& cp866);

// The same for a text the user gave that has no CP866 form: "<program>: " +
// given (UTF-8, as it came) + ": " + cp866.
void TellUserAbout(const std::string& given, const std::string& cp866);

}  // namespace kvt::common
