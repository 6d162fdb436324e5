// The grid's input beside the toolkit's WaitEvent: dropping keys typed ahead
// without reading ahead of a test's script.
#pragma once

#include "textwin/backend.h"

namespace kvt::grid::input {

using textwin::InputEvent;
using textwin::PollResult;

// Drops keys typed ahead (a back end that keeps its script keeps them).
void DropTypeAhead();

}  // namespace kvt::grid::input
