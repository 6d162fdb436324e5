// The start-up glue every program shares: the one call that ties the error
// state to the toolkit (the error box as window output, the toolkit's error
// text for code 7), installs the exit clean-up and the out-of-memory hook.
// It sits above the common layer, which does not draw, and the toolkit.
#pragma once

#include "common/err_report.h"

namespace kvt::appshell {

struct ProgramShell {
  common::ErrTable Errors;      // the program's error table
  const char* Usage = nullptr;  // shown for a command-line error; null: none
  // The program's own clean-up (outputs, databases, settings), run by the exit
  // routine before the screen is given back; null: none.
  void (*CleanUp)() = nullptr;
  // Whether an end by the out-of-memory hook also reports code 2 (as the
  // program's own exit routine does).
  bool ReportEnd = true;
  // The name in front of the program's lines on standard error
  // (common/user_notes), kept while the screen is up; null: not set here.
  const char* NotesName = nullptr;
};

// Makes err the program's error state with the table and usage text, shows
// window-mode messages in the toolkit's error box (on the console when no
// screen can start), gives code 7 the toolkit's error text, and installs the
// exit clean-up (the program's, then the screen) and the out-of-memory hook.
void InstallProgramShell(common::ErrReport& err, const ProgramShell& shell);

}  // namespace kvt::appshell
