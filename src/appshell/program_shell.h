// The start-up glue every program shares, and its one exit path: the shell
// ties the error state to the toolkit (the error box as window output, the
// toolkit's error text for code 7), holds the program's context through its
// clean-up, installs the out-of-memory hook, and ends the program. It sits
// above the common layer, which does not draw, and the toolkit.
#pragma once

#include <functional>

#include "common/err_report.h"
#include "link/station_link.h"

namespace kvt::appshell {

struct ProgramShell {
  common::ErrTable Errors;      // the program's error table
  const char* Usage = nullptr;  // shown for a command-line error; null: none
  // The program's own clean-up (outputs, databases, settings), bound to the
  // program's objects; run by the exit routine before the port and the
  // screen are given back. Empty: none.
  std::function<void()> CleanUp;
  // Whether an end reports code 2 (the exit routine's and the out-of-memory
  // hook's alike).
  bool ReportEnd = true;
  // The name in front of the program's lines on standard error
  // (common/user_notes), kept while the screen is up; null: not set here.
  const char* NotesName = nullptr;
  // The program's line: its port is given back by the clean-up, and the
  // reason of a code 4 is told after the message. Null: the program has none.
  link::StationLink* Link = nullptr;
};

// Makes err the program's error state with the table and usage text, shows
// window-mode messages in the toolkit's error box (on the console when no
// screen can start), gives code 7 the toolkit's error text, and installs the
// exit clean-up (the program's, then the port, then the screen) and the
// out-of-memory hook. The shell keeps what it is given until the process
// ends, so an end at any time finds it whole.
void InstallProgramShell(common::ErrReport& err, ProgramShell shell);

// Every end of the program: the clean-up, the message, the steps after it
// (the link's reason for a code 4 among them), the process ended with the
// error state's code.
[[noreturn]] void ExitProgram();

// The end of a run a signal stopped: the same clean-up, message and steps,
// then the process ends as killed by the signal.
[[noreturn]] void ExitProgramKilledBy(int signal);

// The installed program's error state (the shell's own before any is
// installed): what the shared routines above the shell report to.
common::ErrReport& ProgramErr();

// Forgets the installed shell: the error state, its hooks and the program's
// context (for a run in-process whose objects go away, as a test's do).
void RemoveProgramShell();

}  // namespace kvt::appshell
