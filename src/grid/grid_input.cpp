// Events are taken from the toolkit's queue (keys the program stuffed, then
// events already fetched) and then from the back end, one at a time.
#include "grid/grid_input.h"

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

}  // namespace kvt::grid::input
