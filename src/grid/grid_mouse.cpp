// The mouse in the grid: clicks on cells, the scroll bars (repeating while
// the button is held), the close box, the right and the middle button.
#include <algorithm>

#include "clock/ticks.h"
#include "grid/grid_editor.h"
#include "textwin/state.h"
#include "textwin/toolkit.h"

namespace kvt::grid {

namespace tw = textwin;

void GridEditor::Track(const tw::InputEvent& ev) {
  if (ev.kind != tw::InputEvent::Kind::Mouse) return;
  const tw::MouseEvent& m = ev.mouse;
  if (m.kind == tw::MouseEvent::Kind::Press) {
    // pressed_ keeps a click until Run takes it, so a press and release that arrive close together
    // are not lost, while down_ follows the button itself. The position is stored at a press only,
    // so a held button keeps acting on the spot where it went down.
    down_ |= m.button;
    pressed_ |= m.button;
    mouseRow_ = m.row;
    mouseCol_ = m.col;
  } else if (m.kind == tw::MouseEvent::Kind::Release) {
    down_ &= ~m.button;
  }
}

void GridEditor::WaitRelease(unsigned button) {
  while (down_ & button) {
    tw::InputEvent ev;
    const tw::PollResult r = tw::WaitEvent(ev, -1);
    if (r == tw::PollResult::Exhausted) {
      down_ &= ~button;  // a script never holds a button for ever
    } else if (r == tw::PollResult::Event && ev.kind == tw::InputEvent::Kind::Key) {
      tw::detail::St().pending.push_back(ev);  // read after the release
    } else if (r == tw::PollResult::Event) {
      const unsigned before = pressed_;
      Track(ev);
      pressed_ = before;  // presses while waiting are not new clicks
    }
  }
}

int GridEditor::LeftClick() {
  // Copied first, because WaitRelease runs Track, which may store the position of another press.
  const int row = mouseRow_, col = mouseCol_;
  const bool inside = row >= g_.Top() && row <= g_.Bottom() && col >= g_.Left() && col <= g_.Right();
  // The bars return without waiting for the release: while down_ is still set, Run calls LeftClick
  // again and the action repeats. Other clicks wait for the release and act once.
  if (g_.HBar() && row == g_.Bottom() && col >= g_.BarFirst() && col <= g_.BarLast()) {
    HBarClick(col);
    return kStay;
  }
  if (g_.VBar() && col == g_.Right() && row >= g_.BarTop() && row <= g_.BarBottom()) {
    VBarClick(row);
    return kStay;
  }
  WaitRelease(tw::kMouseLeft);
  if (row == g_.Top() && col == g_.Left() + 3) return LeaveQuestion();
  if (inside && row > headerRow_ && row < g_.Bottom() && col > g_.Left() && col < g_.Right()) DataClick(row, col);
  return kStay;
}

void GridEditor::DataClick(int row, int col) {
  const view::Placed* hit = nullptr;
  for (const view::Placed& p : layout_.cols) {
    // displayWidth includes the separator, which is no part of the target: with leftCol 10 and
    // displayWidth 6, columns 11 to 15 hit and 16 does not.
    const int width = g_.Col(p.col - 1).displayWidth;
    if (col >= p.leftCol + 1 && col <= std::min(p.leftCol + width - 1, p.clipCol)) hit = &p;
  }
  if (!hit || !g_.Col(hit->col - 1).editable) {
    tw::Beep();
    return;
  }
  if (row == CursorRow() && hit->col == nav_.curCol) {
    Edit(0);
    return;
  }
  nav_.curCol = hit->col;  // it is on screen: no scrolling needed
  int target = std::min(nav_.curRow + row - CursorRow(), g_.RowCount() - 1);
  while (nav_.curRow < target) nav_ = view::NextRow(g_, pageRows_, nav_).nav;
  while (nav_.curRow > target) nav_ = view::PrevRow(g_, pageRows_, nav_).nav;
  PlaceCursor();
}

void GridEditor::HBarClick(int col) {
  if (col == g_.BarFirst() || col < hThumb_)
    Apply(view::PrevEditableCol(g_, nav_));
  else if (col == g_.BarLast() || col > hThumb_)
    Apply(view::NextEditableCol(g_, nav_));
  UpdateThumbs();
  clock::WaitTicks(kBarPause);
}

void GridEditor::VBarClick(int row) {
  int pause = kBarPause;
  if (row == g_.BarTop()) {
    Apply(view::PrevRow(g_, pageRows_, nav_));
  } else if (row == g_.BarBottom()) {
    Apply(view::NextRow(g_, pageRows_, nav_));
  } else if (row < vThumb_) {
    Apply(view::PageUp(g_, pageRows_, nav_));
    pause = kBarPagePause;
  } else if (row > vThumb_) {
    Apply(view::PageDown(g_, pageRows_, nav_));
    pause = kBarPagePause;
  } else if (vThumb_ == g_.BarTop() + 1) {
    // Several rows can share one track cell, so a thumb in the top cell need not mean row 0;
    // clicking it still steps upwards row by row.
    Apply(view::PrevRow(g_, pageRows_, nav_));
  } else if (vThumb_ == g_.BarBottom() - 1) {
    Apply(view::NextRow(g_, pageRows_, nav_));
  }
  // The thumb is redrawn before the pause, so it shows the new place while a held button waits to
  // repeat.
  UpdateThumbs();
  clock::WaitTicks(pause);
}

void GridEditor::MiddleToggle() {
  WaitRelease(tw::kMouseMiddle);
  const int width = g_.Col(nav_.curCol - 1).Width;
  // One column of slack is allowed on each side: a cell of width 5 at column 20 covers 20 to 24,
  // and clicks on 19 to 25 are taken.
  if (mouseRow_ != CursorRow() || mouseCol_ < CursorCol() - 1 || mouseCol_ > CursorCol() + width) {
    tw::Beep();
    return;
  }
  Toggle();
}

}  // namespace kvt::grid
