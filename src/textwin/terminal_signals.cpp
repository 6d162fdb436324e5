#include "textwin/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

#include "signals/earlier_handler.h"

namespace kvt::textwin::term {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kCount = std::size(kSignals);

// What the handler needs, set before it is installed (a handler can reach only this).
struct Restore {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios shell{};
  char leave[256] = {};
  std::size_t leaveLen = 0;
  struct sigaction previous[kCount] = {};
  bool installed[kCount] = {};
};
Restore g_restore;

int IndexOf(int sig) {
  for (std::size_t i = 0; i < kCount; ++i)
    if (kSignals[i] == sig) return static_cast<int>(i);
  return -1;
}

void PutBack() {
  if (!g_restore.armed) return;
  g_restore.armed = 0;
  if (g_restore.leaveLen) {
    ssize_t ignored = write(g_restore.fd, g_restore.leave, g_restore.leaveLen);
    (void)ignored;
  }
  tcsetattr(g_restore.fd, TCSANOW, &g_restore.shell);
}

void OnSignal(int sig, siginfo_t* info, void* context) {
  const int i = IndexOf(sig);
  if (i < 0) return;
  // The earlier handler went back to the default to end the process (or
  // there was none): the terminal goes back too.
  if (!signals::RunEarlier(g_restore.previous[i], sig, info, context)) return;
  PutBack();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void NoteSignalHandlers() {
  DisarmSignalRestore();
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], nullptr, &g_restore.previous[i]);
}

void ArmSignalRestore(int fd, const termios& shell, std::string leaveBytes) {
  g_restore.fd = fd;
  g_restore.shell = shell;
  g_restore.leaveLen = std::min(leaveBytes.size(), sizeof g_restore.leave);
  std::memcpy(g_restore.leave, leaveBytes.data(), g_restore.leaveLen);
  g_restore.armed = 1;
  for (std::size_t i = 0; i < kCount; ++i) {
    struct sigaction act {};
    act.sa_sigaction = OnSignal;
    act.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&act.sa_mask);
    g_restore.installed[i] = sigaction(kSignals[i], &act, nullptr) == 0;
  }
}

void DisarmSignalRestore() {
  g_restore.armed = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!g_restore.installed[i]) continue;
    g_restore.installed[i] = false;
    struct sigaction now {};
    // Put the earlier handler back unless the program installed another one since.
    if (sigaction(kSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == OnSignal)
      sigaction(kSignals[i], &g_restore.previous[i], nullptr);
  }
}

}  // namespace kvt::textwin::term
