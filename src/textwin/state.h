// Internal: the toolkit's single state (back end, virtual screen, window
// stack, input queue, error code) and the helpers the toolkit's parts share.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "textwin/backend.h"
#include "textwin/cell_screen.h"
#include "textwin/mouse.h"

namespace kvt::textwin::detail {

struct SavedCell {
  int row, col;
  Cell cell;
};

struct Window {
  int id = 0;
  int top = 0, left = 0, bottom = 0, right = 0;  // outer corners on the screen
  int style = 0;
  uint8_t borderAttr = 7;
  uint8_t windowAttr = 7;
  std::vector<Cell> saved;        // what the window covers, row by row
  std::vector<SavedCell> shadow;  // what the shadow covers
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = true;

  bool HasBorder() const;
  // Inner area (the whole window without a border).
  int InnerTop() const { return HasBorder() ? top + 1 : top; }
  int InnerLeft() const { return HasBorder() ? left + 1 : left; }
  int InnerBottom() const { return HasBorder() ? bottom - 1 : bottom; }
  int InnerRight() const { return HasBorder() ? right - 1 : right; }
  int InnerRows() const { return InnerBottom() - InnerTop() + 1; }
  int InnerCols() const { return InnerRight() - InnerLeft() + 1; }
};

struct MouseTrack {
  int row = 0, col = 0;
  unsigned down = 0;
  int presses[3] = {0, 0, 0};
  int releases[3] = {0, 0, 0};
};

struct State {
  std::unique_ptr<Backend> backend;  // chosen by Display()
  bool active = false;
  CellScreen screen;
  std::vector<Window> windows;  // the last one is active
  int nextId = 1;
  int error = 0;
  int mouseLevel = 2;
  bool mouseReports = true;
  MouseTrack mouse;
  std::deque<uint16_t> stuffed;    // keys the program placed in the buffer
  std::deque<InputEvent> pending;  // events taken from the back end, not yet read
  long presents = 0;               // screens handed to the back end
  bool shownValid = false;         // the back end shows the screen as of shownChanges
  unsigned long shownChanges = 0;
  int64_t lastEmptyLookMs = INT64_MIN / 2;  // monotonic time of the last look that found nothing
};

State& St();
// The back end in use: the one a test chose, else the terminal.
Backend& Display();

// Starts the screen when needed; false (error 23) when none can be started.
bool EnsureScreen();
// Shows the virtual screen when it changed since it was last shown.
void Present();
// The active window, or nullptr with error 4.
Window* ActiveOrFail();
// Fails with a code: sets it and returns false.
bool Fail(int code);
inline bool Ok() {
  St().error = 0;
  return true;
}

// Input: the next event, waiting as long as it takes (an exhausted script
// gives Esc). Mouse events update the tracked mouse state.
InputEvent ReadEvent();
// The key a mouse event stands for at a mouse level (0: none).
uint16_t MouseAsKey(const MouseEvent& m, int level);
// The key an input event gives at the current mouse level (0: none).
uint16_t KeyOf(const InputEvent& ev);
// A left-button press that a menu or list may take by its position.
bool PointerClick(const InputEvent& ev);

// A key that types a character (CP866 byte 32..255 but 127).
bool TypesChar(uint16_t key);
// Characters compared without case (Latin and Cyrillic, ё too).
bool SameLetter(uint8_t a, uint8_t b);

// Screen cursor visibility kept while a menu, list or form runs.
struct CursorKeeper {
  CursorKeeper();
  ~CursorKeeper();
  int row, col;
  bool visible;
};

}  // namespace kvt::textwin::detail
