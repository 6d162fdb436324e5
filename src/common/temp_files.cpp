#include "common/temp_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace kvt::common {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int kSlots = 4;

struct Slot {
  volatile sig_atomic_t Used = 0;
  char Path[PATH_MAX] = {};
};

Slot g_slots[kSlots];
struct sigaction g_previous[std::size(kSignals)];
bool g_installed = false;

// Runs inside the signal handler: async-signal-safe calls only.
void RemoveAll() {
  for (Slot& s : g_slots)
    if (s.Used) unlink(s.Path);
}

void OnSignal(int sig) {
  RemoveAll();
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& before = g_previous[i];
    sigaction(sig, &before, nullptr);
    if (before.sa_handler == SIG_IGN) return;
    if (before.sa_handler != SIG_DFL && !(before.sa_flags & SA_SIGINFO)) {
      before.sa_handler(sig);
      return;
    }
    raise(sig);
    return;
  }
}

// The terminating signals, blocked while the slots or the handlers change.
struct BlockSignals {
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~BlockSignals() { sigprocmask(SIG_SETMASK, &old, nullptr); }
  sigset_t old;
};

void Install() {
  if (g_installed) return;
  struct sigaction act {};
  act.sa_handler = OnSignal;
  sigemptyset(&act.sa_mask);
  for (int sig : kSignals) sigaddset(&act.sa_mask, sig);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    if (g_previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &act, nullptr);
  }
  g_installed = true;
}

// Puts the handlers found back when no file is left to remove.
void UninstallWhenIdle() {
  for (const Slot& s : g_slots)
    if (s.Used) return;
  if (!g_installed) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now {};
    if (sigaction(kSignals[i], nullptr, &now) == 0 && now.sa_handler == OnSignal)
      sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  g_installed = false;
}

}  // namespace

void RegisterTempFile(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return;
  BlockSignals blocked;
  for (Slot& s : g_slots) {
    if (s.Used) continue;
    std::strcpy(s.Path, path);
    s.Used = 1;
    Install();
    return;
  }
}

void ForgetTempFile(const char* path) {
  BlockSignals blocked;
  for (Slot& s : g_slots)
    if (s.Used && std::strcmp(s.Path, path) == 0) s.Used = 0;
  UninstallWhenIdle();
}

}  // namespace kvt::common
