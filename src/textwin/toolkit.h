// The text-window toolkit: screen life cycle, error code, keyboard and mouse
// input, the bell and the error box. Windows, menus, pick lists and forms have
// their own headers, all included here.
//
// The screen starts lazily: the first window (or any drawing) starts it, on the
// terminal when there is one. Tests call UseHeadless first and drive the
// screen through the returned HeadlessScreen.
//
// Drawing changes only the virtual screen. The display is brought up to date
// when the program waits or looks for input (GetKey, WaitKey, WaitEvent,
// WaitInput, KeyReady, ReadMouse, WaitMouseRelease), when the screen ends,
// and on Refresh(); a program that draws without reading input (a progress
// window) calls Refresh() when the user should see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textwin/cell_screen.h"
#include "textwin/errors.h"
#include "textwin/form.h"
#include "textwin/headless.h"
#include "textwin/keys.h"
#include "textwin/menu.h"
#include "textwin/mouse.h"
#include "textwin/pick_list.h"
#include "textwin/window.h"

namespace kvt::textwin {

// A screen can be started: one runs, or the back end in use has its display
// (for the terminal: standard input and output are a usable terminal).
bool ScreenAvailable();
// A back end is running.
bool ScreenActive();
// Why no screen can be started (CP866), empty when one can or runs.
std::string ScreenUnavailable();
// Starts the terminal back end when a terminal is available (or the headless
// one after UseHeadless); true when a screen is running. Idempotent.
bool StartScreen();
// Switches the toolkit to a fresh headless screen of the given size (the
// running screen, if any, ends) and starts it.
HeadlessScreen& UseHeadless(int rows = 25, int cols = 80);
// Leaves the headless screen: the next start takes the terminal again.
void UseTerminal();
// Closes all windows and gives the terminal back. Idempotent, safe at exit;
// the error code stays.
void EndScreen();

// Size of the screen: the running one, or the one a start would give (the
// terminal's size, at least 80 x 25).
int ScreenRows();
int ScreenCols();
// The virtual screen (what the user sees).
const CellScreen& CurrentScreen();
// The running screen shows no colours.
bool MonochromeDisplay();
// Shows what was drawn now (it is shown at the next wait anyway).
void Refresh();
// How many times the screen was brought to the display since the program
// started (the screen benchmark reads it).
long PresentCount();

// The next key or mouse event as it comes, without the mouse standing for
// keys, waiting at most timeoutMs (< 0: without limit; 0: only looks). Keys
// placed with StuffKey come first; a mouse event also counts in ReadMouse's
// state. Event: one was delivered; Timeout: none came in time; Exhausted: no
// input will ever come (the script of a headless screen ran out, or no
// screen runs).
PollResult WaitEvent(InputEvent& event, int timeoutMs);

// Keys. GetKey waits for a key (mouse buttons as keys by the mouse level);
// WaitKey first drops keys typed ahead, then waits for a key or a mouse
// button (left gives Enter, right Esc). KeyReady looks without waiting; a
// look soon after one that found nothing waits a few milliseconds for input,
// so a loop of looks does not keep the processor busy.
uint16_t GetKey();
uint16_t WaitKey();
bool KeyReady();
// Whether a key has come, from what the back end holds now: it neither waits
// nor shows the screen, for a loop that keeps its own pace and presents what
// it draws itself (a download between its records).
bool KeyTyped();
// Places a key in the keyboard buffer, to be read before anything typed.
void StuffKey(uint16_t code);
// Forgets the keys placed with StuffKey that nothing has read.
void DropStuffedKeys();
// Drops keys typed ahead.
void FlushKeys();
// Waits at most timeoutMs for any input (key or mouse); true when some is there.
bool WaitInput(int timeoutMs);

void Beep();

// Cursor on the screen (absolute position).
void GetCursor(int& row, int& col);
void SetCursor(int row, int col);
void HideCursor();
void ShowCursor();
bool CursorVisible();

// The error box: the text (CP866) in a red box below or above the cursor,
// titled "[ Error ]"; rings the bell, waits for a key, closes and puts the
// cursor back. Does nothing when no screen can be started. The reasons
// (CP866, why it failed) stand on the rows below the text, each wrapped at
// blanks to the screen's width; the box then grows and moves up as far as
// needed to stay on the screen.
void ErrorBox(const char* cp866Text, const std::vector<std::string>& reasons = {});

}  // namespace kvt::textwin
