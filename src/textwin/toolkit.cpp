#include "textwin/toolkit.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "textwin/state.h"
#include "textwin/terminal.h"

namespace kvt::textwin {

namespace detail {

State& St() {
  static State state;
  return state;
}

bool Fail(int code) {
  St().error = code;
  return false;
}

bool EnsureScreen() { return StartScreen() || Fail(err::kSystem); }

void Present() {
  State& s = St();
  if (!s.active) return;
  ++s.presents;
  s.backend->Present(s.screen);
}

}  // namespace detail

using detail::St;

namespace {

void ResetSession(int rows, int cols) {
  detail::State& s = St();
  s.screen = CellScreen(rows, cols);
  s.screen.Clear(7);
  s.windows.clear();
  s.stuffed.clear();
  s.pending.clear();
  s.mouse = {};
  s.active = true;
}

void EndAtExit() { EndScreen(); }

}  // namespace

bool TerminalAvailable() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term && *term && std::strcmp(term, "dumb") != 0;
}

bool ScreenActive() { return St().active; }

bool StartScreen() {
  detail::State& s = St();
  if (s.active) return true;
  if (!s.headless) {
    if (!TerminalAvailable()) return false;
    std::unique_ptr<Backend> terminal = TerminalScreen::Open();
    if (!terminal) return false;
    s.backend = std::move(terminal);
    static bool registered = false;
    if (!registered) registered = std::atexit(EndAtExit) == 0;
  }
  ResetSession(s.backend->Rows(), s.backend->Cols());
  s.backend->ReportMouse(s.mouseReports);
  detail::Present();
  return true;
}

HeadlessScreen& UseHeadless(int rows, int cols) {
  EndScreen();
  detail::State& s = St();
  auto screen = std::make_unique<HeadlessScreen>(rows, cols);
  s.headless = screen.get();
  s.backend = std::move(screen);
  s.error = 0;
  s.mouseLevel = 2;
  s.mouseReports = true;
  StartScreen();
  return *s.headless;
}

void UseTerminal() {
  EndScreen();
  detail::State& s = St();
  if (!s.headless) return;
  s.headless = nullptr;
  s.backend.reset();
}

void EndScreen() {
  detail::State& s = St();
  if (!s.active) return;
  CloseAllWindows();
  detail::Present();
  s.active = false;
  s.backend->Stop();
  if (!s.headless) s.backend.reset();  // the tests keep reading a headless screen
}

int ScreenRows() {
  detail::State& s = St();
  if (s.active) return s.screen.Rows();
  if (s.headless) return s.headless->Rows();
  winsize ws{};
  if (TerminalAvailable() && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) return std::max<int>(ws.ws_row, kMinRows);
  return kMinRows;
}

int ScreenCols() {
  detail::State& s = St();
  if (s.active) return s.screen.Cols();
  if (s.headless) return s.headless->Cols();
  winsize ws{};
  if (TerminalAvailable() && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) return std::max<int>(ws.ws_col, kMinCols);
  return kMinCols;
}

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
  if (!St().active) return;
  St().screen.SetCursor(row, col);
  detail::Present();
}

void HideCursor() {
  if (!St().active) return;
  St().screen.SetCursorVisible(false);
  detail::Present();
}

void ShowCursor() {
  if (!St().active) return;
  St().screen.SetCursorVisible(true);
  detail::Present();
}

bool CursorVisible() { return St().active && St().screen.CursorVisible(); }

}  // namespace kvt::textwin
