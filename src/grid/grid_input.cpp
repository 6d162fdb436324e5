/*
 * Clears queued keys from the back end, then from the toolkit's stuffed and pending input, leaving
 * mouse events; a declining back end stops it first.
 */
#include "grid/grid_input.h"

#include "textwin/state.h"
#include "textwin/toolkit.h"

namespace kvt::grid::input {

namespace tw = textwin;

void DropTypeAhead() {
  tw::detail::State& s = tw::detail::St();
  if (!s.active || !s.backend->DiscardTypeAhead()) return;
  s.stuffed.clear();
  for (auto it = s.pending.begin(); it != s.pending.end();)
    it = it->kind == InputEvent::Kind::Key ? s.pending.erase(it) : it + 1;
}

}  // namespace kvt::grid::input
