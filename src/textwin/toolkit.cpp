/*
 * Holds the one shared State of the text windows and runs the screen's life cycle over a Backend.
 * StartScreen starts the back end, takes its size and resets the session. Drawing then changes
 * only the State's screen, which Present hands to the back end. EndScreen closes the windows,
 * shows the result and stops the back end. Cursor changes and the bell do nothing while no screen
 * is active.
 */
#include "textwin/toolkit.h"

#include <cstdint>
#include <memory>

#include "textwin/state.h"
#include "textwin/terminal.h"

namespace kvt::textwin {

namespace detail {

State& St() {
  static State state;
  return state;
}

Backend& Display() {
  State& s = St();
  // Created on first use, so UseTerminal only has to drop the current back end.
  if (!s.backend) s.backend = std::make_unique<TerminalScreen>();
  return *s.backend;
}

bool Fail(int code) {
  St().error = code;
  return false;
}

bool EnsureScreen() { return StartScreen() || Fail(err::kSystem); }

void Present() {
  State& s = St();
  // Skips the back end when the change count has not moved. shownValid forces the first showing of
  // a session, whose new screen could repeat an old count.
  if (!s.active || (s.shownValid && s.shownChanges == s.screen.Changes())) return;
  ++s.presents;
  s.backend->Present(s.screen);
  s.shownValid = true;
  s.shownChanges = s.screen.Changes();
}

}  // namespace detail

using detail::St;

namespace {

void ResetSession(int rows, int cols) {
  detail::State& s = St();
  s.screen = CellScreen(rows, cols);
  s.screen.Clear(7);
  s.shownValid = false;
  s.windows.clear();
  s.stuffed.clear();
  s.pending.clear();
  s.mouse = {};
  // Far in the past, yet halved so that subtracting it from the current time does not overflow.
  s.lastEmptyLookMs = INT64_MIN / 2;
  s.active = true;
}

}  // namespace

bool ScreenAvailable() { return St().active || detail::Display().Available(); }

bool ScreenActive() { return St().active; }

std::string ScreenUnavailable() { return St().active ? "" : detail::Display().Unavailable(); }

bool StartScreen() {
  detail::State& s = St();
  if (s.active) return true;
  Backend& display = detail::Display();
  // Before Start, which sets the mouse up by this choice.
  display.ReportMouse(s.mouseReports);
  if (!display.Start()) return false;
  ResetSession(display.Rows(), display.Cols());
  return true;
}

HeadlessScreen& UseHeadless(int rows, int cols) {
  EndScreen();
  detail::State& s = St();
  auto screen = std::make_unique<HeadlessScreen>(rows, cols);
  // The State owns the screen; this reference lasts until the back end is replaced.
  HeadlessScreen& headless = *screen;
  s.backend = std::move(screen);
  s.error = 0;
  s.mouseLevel = 2;
  s.mouseReports = true;
  StartScreen();
  return headless;
}

void UseTerminal() {
  EndScreen();
  St().backend.reset();
}

void EndScreen() {
  detail::State& s = St();
  if (!s.active) return;
  CloseAllWindows();
  // Must precede clearing active, since Present does nothing on an inactive screen.
  detail::Present();
  s.active = false;
  s.backend->Stop();
}

int ScreenRows() { return St().active ? St().screen.Rows() : detail::Display().Rows(); }

int ScreenCols() { return St().active ? St().screen.Cols() : detail::Display().Cols(); }

const CellScreen& CurrentScreen() { return St().screen; }

bool MonochromeDisplay() { return St().active && St().backend->Monochrome(); }

void Refresh() { detail::Present(); }

long PresentCount() { return St().presents; }

void Beep() {
  detail::State& s = St();
  if (s.active) s.backend->Beep();
}

void GetCursor(int& row, int& col) {
  const CellScreen& screen = St().screen;
  row = St().active ? screen.CursorRow() : 0;
  col = St().active ? screen.CursorCol() : 0;
}

void SetCursor(int row, int col) {
  if (St().active) St().screen.SetCursor(row, col);
}

void HideCursor() {
  if (St().active) St().screen.SetCursorVisible(false);
}

void ShowCursor() {
  if (St().active) St().screen.SetCursorVisible(true);
}

bool CursorVisible() { return St().active && St().screen.CursorVisible(); }

}  // namespace kvt::textwin
