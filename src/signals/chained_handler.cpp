#include "signals/chained_handler.h"

#include <array>
#include <utility>

#include "signals/earlier_handler.h"

namespace kvt::signals {

namespace {

// Each handler in place needs a function of its own, so that the one found
// before it can be told apart and put back: a few slots, each with its own
// entry point, taken for good by the first Install of a handler.
constexpr int kSlots = 8;
ChainedHandler* volatile g_slots[kSlots] = {};

using Entry = void (*)(int, siginfo_t*, void*);

}  // namespace

struct Dispatch {
  template <int N>
  static void Enter(int sig, siginfo_t* info, void* context) {
    if (ChainedHandler* handler = g_slots[N]) handler->Handle(sig, info, context);
  }
  template <int... N>
  static constexpr std::array<Entry, kSlots> Entries(std::integer_sequence<int, N...>) {
    return {&Enter<N>...};
  }
};

namespace {

constexpr std::array<Entry, kSlots> kEntries = Dispatch::Entries(std::make_integer_sequence<int, kSlots>{});

bool Ignored(const struct sigaction& action) { return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN; }

bool IsEntry(const struct sigaction& action, int slot) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == kEntries[static_cast<std::size_t>(slot)];
}

int TakeSlot(ChainedHandler* handler) {
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i]) continue;
    g_slots[i] = handler;
    return i;
  }
  return -1;
}

}  // namespace

void ChainedHandler::Handle(int sig, siginfo_t* info, void* context) {
  const int i = TerminatingIndex(sig);
  if (i < 0) return;
  if (!RunEarlier(earlier_[i], sig, info, context)) return;
  cleanUp_();
  signal(sig, SIG_DFL);
  raise(sig);
}

void ChainedHandler::NoteEarlier() {
  BlockTerminating blocked;
  for (std::size_t i = 0; i < kTerminatingCount; ++i) sigaction(kTerminatingSignals[i], nullptr, &earlier_[i]);
  noted_ = true;
}

bool ChainedHandler::Install() {
  BlockTerminating blocked;
  if (slot_ < 0) slot_ = TakeSlot(this);
  if (slot_ < 0) return false;
  struct sigaction act {};
  act.sa_sigaction = kEntries[static_cast<std::size_t>(slot_)];
  act.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&act.sa_mask);
  for (int sig : kTerminatingSignals) sigaddset(&act.sa_mask, sig);
  for (std::size_t i = 0; i < kTerminatingCount; ++i) {
    if (installed_[i]) continue;
    struct sigaction now {};
    if (sigaction(kTerminatingSignals[i], nullptr, &now) != 0) continue;
    // Put back by a handler that had saved it: chained as it was before.
    if (IsEntry(now, slot_)) {
      installed_[i] = true;
      continue;
    }
    if (!noted_) earlier_[i] = now;
    if (Ignored(earlier_[i])) continue;
    installed_[i] = sigaction(kTerminatingSignals[i], &act, nullptr) == 0;
  }
  noted_ = true;
  return Installed();
}

void ChainedHandler::Remove() {
  BlockTerminating blocked;
  for (std::size_t i = 0; i < kTerminatingCount; ++i) {
    if (!installed_[i]) continue;
    installed_[i] = false;
    struct sigaction now {};
    if (sigaction(kTerminatingSignals[i], nullptr, &now) == 0 && IsEntry(now, slot_))
      sigaction(kTerminatingSignals[i], &earlier_[i], nullptr);
  }
  noted_ = false;
}

bool ChainedHandler::Installed() const {
  for (bool installed : installed_)
    if (installed) return true;
  return false;
}

}  // namespace kvt::signals
