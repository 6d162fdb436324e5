#include "stnserv/interrupt.h"

#include <csignal>
#include <iterator>

#include "signals/terminating.h"
#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

using signals::kTerminatingCount;
using signals::kTerminatingSignals;

// What the handler notes and what it replaced: a signal handler reaches only
// what is global, and the download loop looks at the note between records.
volatile sig_atomic_t g_signal = 0;
struct sigaction g_earlier[kTerminatingCount];
bool g_caught[kTerminatingCount];

void Mark(int sig) {
  // The first signal is kept; later ones do not change what the run reports.
  if (g_signal == 0) g_signal = sig;
}

// Keys typed in the terminal during the download: Ctrl-C counts as SIGINT.
// The look never waits: the download is paced by its line.
void ReadTypedKeys() {
  if (!textwin::ScreenActive()) return;
  while (textwin::KeyTyped())
    if (textwin::GetKey() == textwin::CtrlKey('C')) Mark(SIGINT);
}

}  // namespace

InterruptCatch::InterruptCatch() {
  struct sigaction act {};
  act.sa_handler = Mark;
  act.sa_flags = SA_RESTART;
  sigemptyset(&act.sa_mask);
  // Every terminating signal stops the download the same way, so that its
  // end is told; one ignored at the start stays ignored.
  for (std::size_t i = 0; i < kTerminatingCount; ++i) {
    g_caught[i] = sigaction(kTerminatingSignals[i], nullptr, &g_earlier[i]) == 0 &&
                  ((g_earlier[i].sa_flags & SA_SIGINFO) || g_earlier[i].sa_handler != SIG_IGN) &&
                  sigaction(kTerminatingSignals[i], &act, nullptr) == 0;
  }
}

InterruptCatch::~InterruptCatch() {
  for (std::size_t i = 0; i < kTerminatingCount; ++i)
    if (g_caught[i]) sigaction(kTerminatingSignals[i], &g_earlier[i], nullptr);
}

bool InterruptRequested() {
  ReadTypedKeys();
  return g_signal != 0;
}

int InterruptSignal() { return g_signal; }

}  // namespace kvt::stnserv
