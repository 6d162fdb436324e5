// The handlers that give something back when a terminating signal ends the
// program (the serial port, the terminal, temporary files) each chain to the
// handler that was in place before them: that one runs first, and the
// clean-up follows only when the process is then to end. A handler that keeps
// the program going (a download that stops between two records) leaves the
// port, the screen and the files to the program.
#pragma once

#include <signal.h>

namespace kvt::signals {

// True for a handler function of either kind; false for SIG_DFL and SIG_IGN.
bool IsFunction(const struct sigaction& action);

// Runs `earlier` for the signal when it is a function. True when the process
// is to end now: there was no handler (the default), or it went back to the
// default to end the process; false after one that keeps the program going,
// and for an ignored signal. Async-signal-safe.
bool RunEarlier(const struct sigaction& earlier, int sig, siginfo_t* info, void* context);

}  // namespace kvt::signals
