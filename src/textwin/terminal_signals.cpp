#include "textwin/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "signals/chained_handler.h"

namespace kvt::textwin::term {

namespace {

// What the handler needs, set before it is installed (a handler can reach only this).
struct Restore {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios shell{};
  char leave[256] = {};
  std::size_t leaveLen = 0;
};
Restore g_restore;

void PutBack() {
  if (!g_restore.armed) return;
  g_restore.armed = 0;
  if (g_restore.leaveLen) {
    ssize_t ignored = write(g_restore.fd, g_restore.leave, g_restore.leaveLen);
    (void)ignored;
  }
  tcsetattr(g_restore.fd, TCSANOW, &g_restore.shell);
}

// The handler noted before the terminal library started runs first; the
// terminal goes back when it went back to the default to end the process
// (or there was none).
constinit signals::ChainedHandler g_handler{PutBack};

}  // namespace

void NoteSignalHandlers() {
  DisarmSignalRestore();
  g_handler.NoteEarlier();
}

void ArmSignalRestore(int fd, const termios& shell, std::string leaveBytes) {
  g_restore.fd = fd;
  g_restore.shell = shell;
  g_restore.leaveLen = std::min(leaveBytes.size(), sizeof g_restore.leave);
  std::memcpy(g_restore.leave, leaveBytes.data(), g_restore.leaveLen);
  g_restore.armed = 1;
  g_handler.Install();
}

void DisarmSignalRestore() {
  g_restore.armed = 0;
  g_handler.Remove();
}

}  // namespace kvt::textwin::term
