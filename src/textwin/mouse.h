// The mouse as the terminal reports it: button state, position and counts of
// presses and releases, and the mouse level that decides how the toolkit's
// own input loops use it:
//   bit 0 (1): buttons act as keys in key reads (left Enter, right Esc);
//   bit 1 (2): menus and pick lists take clicks on their items.
// The wheel always reads as Up and Down while the level is not 0.
#pragma once

#include "textwin/backend.h"

namespace kvt::textwin {

inline constexpr int kMouseKeys = 1;
inline constexpr int kMousePointer = 2;

struct MouseStatus {
  bool present = false;
  int row = 0, col = 0;        // screen position of the last mouse event
  unsigned down = 0;           // kMouseLeft | kMouseRight | kMouseMiddle held now
  int presses[3] = {0, 0, 0};  // left, right, middle since the last clear
  int releases[3] = {0, 0, 0};
};

// The mouse is reported by the terminal (and not switched off); known before
// the screen starts.
bool MousePresent();
// Switches mouse reports on (the default) or off; off, the terminal's own
// mouse use (selecting text) works.
void EnableMouse(bool on = true);
void SetMouseLevel(int level);
int MouseLevel();

// Takes the mouse events that have arrived and gives the state (a look, paced
// like KeyReady).
MouseStatus ReadMouse();
void ClearMouseCounts();
// Waits until none of the buttons is held, at most timeoutMs; false on time-out.
bool WaitMouseRelease(unsigned buttons, int timeoutMs);

}  // namespace kvt::textwin
