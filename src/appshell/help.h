// --help: the Linux way of asking a program for its usage, beside the DOS
// options. It prints the usage text and ends with status 0 before anything
// else is done: no settings read, no port opened, no screen started.
#pragma once

namespace kvt::appshell {

// Whether an argument is exactly "--help".
bool HelpAsked(int argc, const char* const* argv);

// When --help was given: the usage text (CP866), then `more` (CP866, the
// options the usage text does not list; null: none), on standard output, and
// the end through the exit routine with status 0. Otherwise nothing.
void ExitIfHelpAsked(int argc, const char* const* argv, const char* usage, const char* more = nullptr);

}  // namespace kvt::appshell
