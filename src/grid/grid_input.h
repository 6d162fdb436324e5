// The grid's input: single key and mouse events as they arrive, with a time
// limit, and the pace of the clock ticks (55 ms) for the bars' repeat.
#pragma once

#include "textwin/backend.h"

namespace kvt::grid::input {

using textwin::InputEvent;
using textwin::PollResult;

// Shows the screen, then waits at most timeoutMs (< 0 without limit, 0 only
// looks) for the next key or mouse event; mouse events come as they are.
PollResult WaitEvent(InputEvent& event, int timeoutMs);
// Drops keys typed ahead (a back end that keeps its script keeps them).
void DropTypeAhead();

// The tick clock the grid paces its bars with; tests put a fake one in.
class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual long Now() = 0;             // ticks since some start
  virtual void Sleep(int ticks) = 0;  // lets that many ticks pass
};
TickClock& Ticks();
// nullptr goes back to the real clock.
void SetTicks(TickClock* clock);

}  // namespace kvt::grid::input
