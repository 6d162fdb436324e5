// Ending the process as killed by a signal, so that a calling shell sees the
// signal ($? is 128 + its number) and stops a script as it would for any
// other program killed by it.
#pragma once

namespace kvt::signals {

// Puts the signal's default action back, unblocks it and raises it: the
// process ends by it and does not return.
[[noreturn]] void EndBySignal(int sig);

}  // namespace kvt::signals
