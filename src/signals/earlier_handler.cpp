/*
 * Runs a saved signal action and judges from the action in place afterwards whether the process is
 * to end.
 */
#include "signals/earlier_handler.h"

namespace kvt::signals {

bool IsFunction(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

bool RunEarlier(const struct sigaction& earlier, int sig, siginfo_t* info, void* context) {
  if (!(earlier.sa_flags & SA_SIGINFO) && earlier.sa_handler == SIG_IGN) return false;
  if (!IsFunction(earlier)) return true;
  if (earlier.sa_flags & SA_SIGINFO)
    earlier.sa_sigaction(sig, info, context);
  else
    earlier.sa_handler(sig);
  // Read after the call, since the earlier handler may have reset the signal to SIG_DFL itself.
  struct sigaction now {};
  return sigaction(sig, nullptr, &now) == 0 && !IsFunction(now);
}

}  // namespace kvt::signals
