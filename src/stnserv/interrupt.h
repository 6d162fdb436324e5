// Ending a download on the user's word: Ctrl-C typed in the terminal (a
// SIGINT, or a key where the terminal's modes do not make it a signal) and
// any terminating signal sent from elsewhere (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGALRM, SIGUSR1, SIGUSR2; one ignored at the start stays
// ignored). While a catch is in place such a signal only marks the run as
// interrupted: the download stops between two records with nothing stored
// by half, and the program then ends as killed by that signal once its
// clean-up has given back the terminal and the port, so that a calling shell
// sees the interruption ($? is 130 for Ctrl-C) and stops a script as it
// would for any other program.
#pragma once

namespace kvt::stnserv {

class InterruptCatch {
 public:
  InterruptCatch();
  ~InterruptCatch();  // the signals' earlier actions come back
  InterruptCatch(const InterruptCatch&) = delete;
  InterruptCatch& operator=(const InterruptCatch&) = delete;
};

// True once a caught signal came or Ctrl-C was typed in the terminal (keys
// typed meanwhile are read and dropped: the download takes no keys).
bool InterruptRequested();

// The signal that interrupted the run (SIGINT for Ctrl-C), 0 when none.
int InterruptSignal();

}  // namespace kvt::stnserv
