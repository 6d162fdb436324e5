#include "common/temp_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

#include "signals/earlier_handler.h"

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

// The handler found in place runs first; the files go only when the process
// is then to end (a program kept going is still writing them).
void OnSignal(int sig, siginfo_t* info, void* context) {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig) continue;
    if (!signals::RunEarlier(g_previous[i], sig, info, context)) return;
    RemoveAll();
    signal(sig, SIG_DFL);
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
  act.sa_sigaction = OnSignal;
  act.sa_flags = SA_SIGINFO;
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
    if (sigaction(kSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == OnSignal)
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
