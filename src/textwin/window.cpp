/*
 * Keeps the windows as a stack over one shared cell screen, with the last one active. Opening
 * copies the covered cells and the cursor before painting over them, and closing puts them back,
 * so windows have to close in the reverse order of opening. Drawing calls check positions against
 * the active window's inner size, shift them to screen coordinates and write straight into the
 * screen's cells. A window therefore has no copy of its own contents, only of what lies beneath
 * it.
 */
#include "textwin/window.h"

#include <algorithm>

#include "textwin/errors.h"
#include "textwin/state.h"

namespace kvt::textwin {

using detail::Fail;
using detail::Ok;
using detail::St;
using detail::Window;

namespace {

// What the window covers, row by row.
std::vector<Cell> SaveRect(const Window& w) {
  // RestoreWindow reads the cells back in this same order, so the two loops must stay alike.
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>((w.bottom - w.top + 1) * (w.right - w.left + 1)));
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c) cells.push_back(St().screen.At(r, c));
  return cells;
}

// Right only for the top window, because a later one would hold copies of this one's cells. Shadow
// cells lie outside the rectangle, so the two restores do not touch each other.
void RestoreWindow(const Window& w) {
  CellScreen& screen = St().screen;
  std::size_t i = 0;
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c) screen.Put(r, c, w.saved[i++]);
  for (const detail::SavedCell& sc : w.shadow) screen.Put(sc.row, sc.col, sc.cell);
  screen.SetCursor(w.cursorRow, w.cursorCol);
  screen.SetCursorVisible(w.cursorVisible);
}

// Needs two rows and two columns at least, which OpenWindow checks. At exactly 2 x 2 both loops
// are empty and just the corners are drawn.
void DrawBorder(const Window& w) {
  CellScreen& screen = St().screen;
  BorderChars b = BorderSet(w.style);
  uint8_t a = w.borderAttr;
  for (int c = w.left + 1; c < w.right; ++c) {
    screen.Put(w.top, c, {b.horizontal, a});
    screen.Put(w.bottom, c, {b.horizontal, a});
  }
  for (int r = w.top + 1; r < w.bottom; ++r) {
    screen.Put(r, w.left, {b.vertical, a});
    screen.Put(r, w.right, {b.vertical, a});
  }
  screen.Put(w.top, w.left, {b.topLeft, a});
  screen.Put(w.top, w.right, {b.topRight, a});
  screen.Put(w.bottom, w.left, {b.bottomLeft, a});
  screen.Put(w.bottom, w.right, {b.bottomRight, a});
}

// Writes text on a row between two screen columns (inclusive), cut at the end.
void WriteClipped(int row, int col, int lastCol, std::string_view text, uint8_t attr) {
  // Leaves before the subtraction below can go negative and turn into a huge unsigned room.
  if (col > lastCol) return;
  std::size_t room = static_cast<std::size_t>(lastCol - col + 1);
  St().screen.Write(row, col, text.substr(0, std::min(room, text.size())), attr);
}

// On null the error code is already set, for a missing window or a missing border, so callers
// simply return false.
Window* ActiveWithBorder() {
  Window* w = detail::ActiveOrFail();
  if (w && !w->HasBorder()) {
    Fail(err::kNoBorder);
    return nullptr;
  }
  return w;
}

// The character already in the cell goes into the join, so a line that meets a border or another
// line can form a junction. The arms are in the order up, down, left, right. The attribute is
// replaced in any case.
void PutLine(int row, int col, Arms arms, uint8_t attr) {
  CellScreen& screen = St().screen;
  screen.Put(row, col, {JoinLine(screen.At(row, col).ch, arms), attr});
}

}  // namespace

namespace detail {

bool Window::HasBorder() const { return style != kBorderNone; }

// The pointer leads into the window stack; use it only until the next open or close.
Window* ActiveOrFail() {
  if (St().windows.empty()) {
    Fail(err::kNoWindow);
    return nullptr;
  }
  return &St().windows.back();
}

}  // namespace detail

int OpenWindow(int top, int left, int bottom, int right, int style, uint8_t borderAttr, uint8_t windowAttr) {
  // Comes before the coordinate checks, because the screen has its size only once it runs.
  if (!detail::EnsureScreen()) return 0;
  if (!ValidBorderStyle(style)) return Fail(err::kBoxType), 0;
  const CellScreen& screen = St().screen;
  // A border takes two rows and two columns, a difference of 1 between the corners; without one, a
  // single cell is enough.
  int minSpan = style == kBorderNone ? 0 : 1;
  if (top < 0 || left < 0 || bottom >= screen.Rows() || right >= screen.Cols() || bottom - top < minSpan ||
      right - left < minSpan)
    return Fail(err::kCoords), 0;
  Window w;
  w.id = St().nextId++;
  w.top = top;
  w.left = left;
  w.bottom = bottom;
  w.right = right;
  w.style = style;
  w.borderAttr = borderAttr;
  w.windowAttr = windowAttr;
  // The cells have to be copied before the fill and the border overwrite them.
  w.saved = SaveRect(w);
  w.cursorRow = screen.CursorRow();
  w.cursorCol = screen.CursorCol();
  w.cursorVisible = screen.CursorVisible();
  St().screen.Fill(w.InnerTop(), w.InnerLeft(), w.InnerBottom(), w.InnerRight(), {' ', windowAttr});
  if (w.HasBorder()) DrawBorder(w);
  St().windows.push_back(std::move(w));
  Ok();
  return St().windows.back().id;
}

// Success leaves the error code as it was, so closing a window does not hide an earlier failure.
bool CloseWindow() {
  detail::State& s = St();
  if (s.windows.empty()) return Fail(err::kNoWindow);
  RestoreWindow(s.windows.back());
  s.windows.pop_back();
  return true;
}

// Goes from the top down, so the last restore brings back the screen from before the first window.
// Having no windows is no error here, unlike in CloseWindow.
void CloseAllWindows() {
  detail::State& s = St();
  if (s.windows.empty()) return;
  while (!s.windows.empty()) {
    RestoreWindow(s.windows.back());
    s.windows.pop_back();
  }
}

int ActiveWindow() { return St().windows.empty() ? 0 : St().windows.back().id; }

int WindowCount() { return static_cast<int>(St().windows.size()); }

bool ActiveWindowInfo(WindowInfo& info) {
  const Window* w = detail::ActiveOrFail();
  if (!w) return false;
  info = WindowInfo{w->id, w->top, w->left, w->bottom, w->right, w->HasBorder(), w->borderAttr, w->windowAttr};
  return Ok();
}

bool ShadowWindow() {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  // A second pass would save cells that are already shaded, and closing would then leave the
  // shadow behind.
  if (!w->shadow.empty()) return Ok();
  CellScreen& screen = St().screen;
  auto shade = [&](int r, int c) {
    // At the screen's edge the shadow is just cut off, and the call still succeeds.
    if (!screen.Inside(r, c)) return;
    w->shadow.push_back({r, c, screen.At(r, c)});
    screen.SetAttr(r, c, 8);
  };
  // The two loops share no cell, so each is saved once. A window from 5,5 to 10,30 shades columns
  // 31 and 32 in rows 6 to 11, then columns 7 to 30 in row 11.
  for (int r = w->top + 1; r <= w->bottom + 1; ++r)
    for (int c = w->right + 1; c <= w->right + 2; ++c) shade(r, c);
  for (int c = w->left + 2; c <= w->right; ++c) shade(w->bottom + 1, c);
  return Ok();
}

bool SetTitle(std::string_view text, int position, uint8_t attr) {
  Window* w = ActiveWithBorder();
  if (!w) return false;
  int room = w->right - w->left - 1;
  std::string_view shown =
      text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(room, 0))));
  int len = static_cast<int>(shown.size());
  // The corners stay free. With left 5 and right 30 the room is 24, and a title of 9 characters
  // starts at column 6, at 6 + 15 / 2 = 13, or at 21, where it ends at 29.
  int col = position == kTitleLeft     ? w->left + 1
            : position == kTitleCentre ? w->left + 1 + (room - len) / 2
                                       : w->right - len;
  St().screen.Write(w->top, col, shown, attr);
  return Ok();
}

bool BorderText(Edge edge, int offset, std::string_view text, uint8_t attr) {
  Window* w = ActiveWithBorder();
  if (!w) return false;
  // Unlike a title, this text may cover the corners: offset 0 is the left one, right - left the
  // right one.
  if (offset < 0 || offset > w->right - w->left) return Fail(err::kCoords);
  WriteClipped(edge == Edge::Top ? w->top : w->bottom, w->left + offset, w->right, text, attr);
  return Ok();
}

bool PrintAt(int row, int col, std::string_view text, uint8_t attr) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  // A start outside the window is an error, while text that runs past the right edge is only cut.
  if (row < 0 || col < 0 || row >= w->InnerRows() || col >= w->InnerCols()) return Fail(err::kCoords);
  WriteClipped(w->InnerTop() + row, w->InnerLeft() + col, w->InnerRight(), text, attr);
  return Ok();
}

bool CenterLine(int row, std::string_view text, uint8_t attr) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  if (row < 0 || row >= w->InnerRows()) return Fail(err::kCoords);
  // With 24 inner columns, 9 characters start at column 7. For 30 characters the half is -3, so
  // the text starts at 0 and loses its end.
  int col = std::max(0, (w->InnerCols() - static_cast<int>(text.size())) / 2);
  WriteClipped(w->InnerTop() + row, w->InnerLeft() + col, w->InnerRight(), text, attr);
  return Ok();
}

bool FillRect(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  if (top < 0 || left < 0 || bottom < top || right < left || bottom >= w->InnerRows() || right >= w->InnerCols())
    return Fail(err::kCoords);
  St().screen.Fill(w->InnerTop() + top, w->InnerLeft() + left, w->InnerTop() + bottom, w->InnerLeft() + right,
                   {ch, attr});
  return Ok();
}

bool ClearWindow(uint8_t attr) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  // A bordered window only two rows or columns wide has no inside; there is nothing to fill, yet
  // the call succeeds.
  if (w->InnerRows() > 0 && w->InnerCols() > 0)
    St().screen.Fill(w->InnerTop(), w->InnerLeft(), w->InnerBottom(), w->InnerRight(), {' ', attr});
  return Ok();
}

bool HorizontalLine(int row, int style, uint8_t attr) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  if (!ValidBorderStyle(style) || !HorizontalWeight(style)) return Fail(err::kBoxType);
  if (row < 0 || row >= w->InnerRows()) return Fail(err::kCoords);
  int h = HorizontalWeight(style);
  int r = w->InnerTop() + row;
  // Each border cell gets only the arm that points into the window, so the line ends at the
  // border, and it keeps the border's attribute.
  if (w->HasBorder()) {
    PutLine(r, w->left, Arms{0, 0, 0, h}, w->borderAttr);
    PutLine(r, w->right, Arms{0, 0, h, 0}, w->borderAttr);
  }
  for (int c = w->InnerLeft(); c <= w->InnerRight(); ++c) PutLine(r, c, Arms{0, 0, h, h}, attr);
  return Ok();
}

bool VerticalLine(int col, int top, int bottom, int style, uint8_t attr) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  if (!ValidBorderStyle(style) || !VerticalWeight(style)) return Fail(err::kBoxType);
  // With a border and 4 inner rows, top may be -1 and bottom 4; without a border the limits are 0
  // and 3.
  int reach = w->HasBorder() ? 1 : 0;
  if (col < 0 || col >= w->InnerCols() || top < -reach || bottom > w->InnerRows() - 1 + reach || bottom < top)
    return Fail(err::kCoords);
  int v = VerticalWeight(style);
  int c = w->InnerLeft() + col;
  for (int row = top; row <= bottom; ++row) {
    // On the top border the arm up is left out and on the bottom border the arm down, so the line
    // does not stick out of the window.
    bool onTop = row < 0, onBottom = row >= w->InnerRows();
    Arms arms{onTop ? 0 : v, onBottom ? 0 : v, 0, 0};
    PutLine(w->InnerTop() + row, c, arms, onTop || onBottom ? w->borderAttr : attr);
  }
  return Ok();
}

bool SetWindowCursor(int row, int col) {
  Window* w = detail::ActiveOrFail();
  if (!w) return false;
  if (row < 0 || col < 0 || row >= w->InnerRows() || col >= w->InnerCols()) return Fail(err::kCoords);
  // This moves the one screen cursor; closing the window puts it back where it was at the opening.
  St().screen.SetCursor(w->InnerTop() + row, w->InnerLeft() + col);
  return Ok();
}

// Text written over an open window is lost when that window closes, since the saved cells return.
bool ScreenPrint(int row, int col, std::string_view text, uint8_t attr) {
  if (!detail::EnsureScreen()) return false;
  if (!St().screen.Inside(row, col)) return Fail(err::kCoords);
  WriteClipped(row, col, St().screen.Cols() - 1, text, attr);
  return Ok();
}

bool ScreenFill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
  if (!detail::EnsureScreen()) return false;
  const CellScreen& s = St().screen;
  // With both corners inside and in order, the whole rectangle is inside, so nothing needs
  // cutting.
  if (!s.Inside(top, left) || !s.Inside(bottom, right) || bottom < top || right < left) return Fail(err::kCoords);
  St().screen.Fill(top, left, bottom, right, {ch, attr});
  return Ok();
}

}  // namespace kvt::textwin
