// The one list of terminating signals: those whose default action ends the
// process and that a program may catch to give something back first (the
// serial port's modes, the terminal's, temporary files).
#pragma once

#include <signal.h>

#include <cstddef>
#include <iterator>

namespace kvt::signals {

inline constexpr int kTerminatingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2};
inline constexpr std::size_t kTerminatingCount = std::size(kTerminatingSignals);

// The place of `sig` in kTerminatingSignals, -1 for another signal. Async-signal-safe.
int TerminatingIndex(int sig);

// Blocks the terminating signals for its lifetime (while handlers or what
// they read change).
class BlockTerminating {
 public:
  BlockTerminating();
  ~BlockTerminating();
  BlockTerminating(const BlockTerminating&) = delete;
  BlockTerminating& operator=(const BlockTerminating&) = delete;

 private:
  sigset_t old_;
};

}  // namespace kvt::signals
