#include "stnserv/interrupt.h"

#include <csignal>
#include <iterator>

#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t g_signal = 0;
struct sigaction g_earlier[std::size(kCaught)];

void Mark(int sig) {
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
  for (std::size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &act, &g_earlier[i]);
}

InterruptCatch::~InterruptCatch() {
  for (std::size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &g_earlier[i], nullptr);
}

bool InterruptRequested() {
  ReadTypedKeys();
  return g_signal != 0;
}

int InterruptSignal() { return g_signal; }

}  // namespace kvt::stnserv
