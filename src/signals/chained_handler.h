// A handler on the terminating signals that gives something back (the serial
// port's modes, the terminal's, temporary files) when such a signal ends the
// program. It chains to the action found before it: that one runs first, and
// the clean-up follows only when the process is then to end (there was no
// handler, or it went back to the default); a handler that keeps the program
// going leaves the port, the screen and the files to the program. An ignored
// signal stays ignored. After the clean-up the signal takes its default course.
#pragma once

#include <signal.h>

#include "signals/terminating.h"

namespace kvt::signals {

class ChainedHandler {
 public:
  // `cleanUp` runs inside the signal handler: async-signal-safe calls only.
  // Meant for static storage (constinit): the object is never destroyed, so a
  // signal during the end of the program still finds it, and it keeps the
  // entry point it took for good (a handler saved by another may come back).
  explicit constexpr ChainedHandler(void (*cleanUp)()) : cleanUp_(cleanUp) {}
  ChainedHandler(const ChainedHandler&) = delete;
  ChainedHandler& operator=(const ChainedHandler&) = delete;

  // Takes the signals' present actions as the ones to chain to, for the next
  // Install (before a library puts its own handlers in, which ours replace).
  void NoteEarlier();
  // Puts the handler on every terminating signal that is not ignored and not
  // yet handled by it; without NoteEarlier it chains to the actions in place.
  // False when no handler could be put in place.
  bool Install();
  // Puts the earlier actions back where the handler is still in place (one
  // installed since stays, and chains to this one as it did).
  void Remove();
  bool Installed() const;

 private:
  friend struct Dispatch;
  void Handle(int sig, siginfo_t* info, void* context);

  void (*cleanUp_)();
  int slot_ = -1;
  bool noted_ = false;
  struct sigaction earlier_[kTerminatingCount] = {};
  bool installed_[kTerminatingCount] = {};
};

}  // namespace kvt::signals
