// Lines for the user on standard error beside a program's messages (which
// stay as they are): why something failed and what to do about it, what a
// run did. While the program's screen is up the lines are kept, and written
// by the exit routine after it has given back the terminal and shown its
// message.
#pragma once

#include <string>
#include <vector>

namespace kvt::common {

// The program's name in front of each line ("Kvt_cfg") and the test of
// whether its screen is up (nullptr: never). The program shell writes the
// kept lines as a step of the exit routine after its message.
void SetUserNotes(const char* program, bool (*screenUp)());

// With quiet, no line is written or kept from now on (a run asked for its
// exit status alone).
void SetUserNotesQuiet(bool quiet);

// One line "<program>: " + text (CP866), written in the user's charset; with
// stamped, this PC's date and time in front of it.
void TellUser(const std::string& cp866, bool stamped = false);

// The same for a text the user gave that has no CP866 form: "<program>: " +
// given (UTF-8, as it came) + ": " + cp866.
void TellUserAbout(const std::string& given, const std::string& cp866);

// A line on what the run did rather than why something failed: written as
// TellUser's, but never among the reasons an error box shows.
void TellUserDone(const std::string& cp866);

// The reasons (CP866, without the program's name) told since the last call,
// the latest few: what an error box shows under its message. They are
// written to standard error all the same.
std::vector<std::string> TakeHeldReasons();

// Writes the lines kept while the screen was up (for an end that does not
// pass through the exit routine's steps). A terminating signal that ends the
// program writes them too, after the terminal was given back.
void WriteHeldUserNotes();

// Whether lines are kept now (the screen is up).
bool NotesHeld();
// The line (UTF-8, with its line end) a terminating signal writes after the
// kept lines; empty: none. For a run's summary that stands as the run goes.
void HoldSignalLine(const std::string& utf8);

// This PC's local date and time, "YYYY-MM-DD HH:MM:SS".
std::string StampNow();

}  // namespace kvt::common
