// The grid's input: single key and mouse events as they arrive, with a time
// limit.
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

}  // namespace kvt::grid::input
