/*
 * Looks signals up in the shared list and blocks them together for a scope.
 */
#include "signals/terminating.h"

namespace kvt::signals {

int TerminatingIndex(int sig) {
  for (std::size_t i = 0; i < kTerminatingCount; ++i)
    if (kTerminatingSignals[i] == sig) return static_cast<int>(i);
  return -1;
}

BlockTerminating::BlockTerminating() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kTerminatingSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &old_);
}

// Restoring the saved mask, rather than unblocking, lets these scopes nest.
BlockTerminating::~BlockTerminating() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace kvt::signals
