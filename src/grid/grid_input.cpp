// Events are taken from the toolkit's queue (keys the program stuffed, then
// events already fetched) and then from the back end, one at a time.
#include "grid/grid_input.h"

#include <chrono>
#include <thread>

#include "textwin/state.h"
#include "textwin/toolkit.h"

namespace kvt::grid::input {

namespace tw = textwin;

PollResult WaitEvent(InputEvent& event, int timeoutMs) {
  tw::Refresh();
  tw::detail::State& s = tw::detail::St();
  if (!s.stuffed.empty()) {
    event = InputEvent::OfKey(s.stuffed.front());
    s.stuffed.pop_front();
    return PollResult::Event;
  }
  if (!s.pending.empty()) {
    event = s.pending.front();
    s.pending.pop_front();
    return PollResult::Event;
  }
  if (!s.active) return PollResult::Exhausted;
  if (timeoutMs >= 0) return s.backend->Poll(event, timeoutMs);
  for (;;) {  // a long wait in slices, so a back end's own time-outs stay short
    PollResult r = s.backend->Poll(event, 1000);
    if (r != PollResult::Timeout) return r;
  }
}

void DropTypeAhead() {
  tw::detail::State& s = tw::detail::St();
  if (!s.active || !s.backend->DiscardTypeAhead()) return;
  s.stuffed.clear();
  for (auto it = s.pending.begin(); it != s.pending.end();)
    it = it->kind == InputEvent::Kind::Key ? s.pending.erase(it) : it + 1;
}

namespace {

class RealTicks : public TickClock {
 public:
  long Now() override {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 55);
  }
  void Sleep(int ticks) override { std::this_thread::sleep_for(std::chrono::milliseconds(55 * ticks)); }
};

RealTicks g_real;
TickClock* g_ticks = &g_real;

}  // namespace

TickClock& Ticks() { return *g_ticks; }
void SetTicks(TickClock* clock) { g_ticks = clock ? clock : &g_real; }

}  // namespace kvt::grid::input
