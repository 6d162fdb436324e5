#include "common/temp_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "signals/chained_handler.h"
#include "signals/terminating.h"

namespace kvt::common {

namespace {

constexpr int kSlots = 4;

struct Slot {
  volatile sig_atomic_t Used = 0;
  char Path[PATH_MAX] = {};
};

// The files a terminating signal removes: a signal handler reaches only what
// is global, so they are plain slots of fixed room it reads without a call.
Slot g_slots[kSlots];

// Runs inside the signal handler: async-signal-safe calls only.
void RemoveAll() {
  for (Slot& s : g_slots)
    if (s.Used) unlink(s.Path);
}

// The handler found in place runs first; the files go only when the process
// is then to end (a program kept going is still writing them).
constinit signals::ChainedHandler g_handler{RemoveAll};

// Puts the handlers found back when no file is left to remove.
void UninstallWhenIdle() {
  for (const Slot& s : g_slots)
    if (s.Used) return;
  g_handler.Remove();
}

}  // namespace

void RegisterTempFile(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return;
  signals::BlockTerminating blocked;
  for (Slot& s : g_slots) {
    if (s.Used) continue;
    std::strcpy(s.Path, path);
    s.Used = 1;
    g_handler.Install();
    return;
  }
}

void ForgetTempFile(const char* path) {
  signals::BlockTerminating blocked;
  for (Slot& s : g_slots)
    if (s.Used && std::strcmp(s.Path, path) == 0) s.Used = 0;
  UninstallWhenIdle();
}

}  // namespace kvt::common
