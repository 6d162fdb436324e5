// Keyboard and mouse input: one queue of events from the back end, keys the
// program stuffed in front of it, and the mouse state kept from the events read.
// Every wait and every look first shows what was drawn.
#include <algorithm>
#include <cstdint>

#include "clock/clock.h"
#include "text/cp866.h"
#include "textwin/state.h"
#include "textwin/toolkit.h"

namespace kvt::textwin {

using detail::St;

namespace {

// How long one wait on the back end lasts before a wait without limit looks again.
constexpr int kWaitSliceMs = 1000;
// Looks that find nothing come at most this often; a quicker one waits the
// rest of the time for input, so a loop of looks does not keep the processor busy.
constexpr int64_t kLookPaceMs = 10;

int ButtonIndex(unsigned button) { return button == kMouseLeft ? 0 : button == kMouseRight ? 1 : 2; }

void Track(const InputEvent& ev) {
  if (ev.kind != InputEvent::Kind::Mouse) return;
  detail::MouseTrack& m = St().mouse;
  m.row = ev.mouse.row;
  m.col = ev.mouse.col;
  int i = ButtonIndex(ev.mouse.button);
  if (ev.mouse.kind == MouseEvent::Kind::Press) {
    m.down |= ev.mouse.button;
    ++m.presses[i];
  } else if (ev.mouse.kind == MouseEvent::Kind::Release) {
    m.down &= ~ev.mouse.button;
    ++m.releases[i];
  }
}

// Milliseconds left until a time of the monotonic clock (0 when it has passed).
int MsUntil(int64_t endMs) { return static_cast<int>(std::clamp<int64_t>(endMs - clock::NowMs(), 0, INT32_MAX)); }

// The back end's next event within timeoutMs (< 0: without limit), over as
// many polls as it takes.
PollResult PollFor(InputEvent& ev, int timeoutMs) {
  detail::State& s = St();
  const int64_t end = clock::NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (!s.active) return PollResult::Exhausted;
    PollResult r = s.backend->Poll(ev, timeoutMs < 0 ? kWaitSliceMs : MsUntil(end));
    if (r != PollResult::Timeout) return r;
    if (timeoutMs >= 0 && MsUntil(end) == 0) return PollResult::Timeout;
  }
}

// Moves everything the back end has now into the pending queue; true when
// anything came.
bool Drain() {
  detail::State& s = St();
  InputEvent ev;
  bool any = false;
  while (s.active && s.backend->Poll(ev, 0) == PollResult::Event) {
    s.pending.push_back(ev);
    any = true;
  }
  return any;
}

// A look at the input: shows the screen and takes what has come, pacing
// looks that find nothing.
void Look() {
  detail::State& s = St();
  detail::Present();
  if (Drain() || !s.active) return;
  const int waitMs = MsUntil(s.lastEmptyLookMs + kLookPaceMs);
  InputEvent ev;
  if (waitMs > 0 && s.backend->Poll(ev, waitMs) == PollResult::Event) {
    s.pending.push_back(ev);
    Drain();
  }
  s.lastEmptyLookMs = clock::NowMs();
}

// Takes mouse events out of the pending queue into the mouse state.
void AbsorbPendingMouse() {
  auto& pending = St().pending;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->kind == InputEvent::Kind::Mouse) {
      Track(*it);
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
}

// The next event of what the program stuffed, what was taken already, and the back end.
PollResult Fetch(InputEvent& ev, int timeoutMs) {
  detail::State& s = St();
  if (!s.stuffed.empty()) {
    ev = InputEvent::OfKey(s.stuffed.front());
    s.stuffed.pop_front();
    return PollResult::Event;
  }
  if (!s.pending.empty()) {
    ev = s.pending.front();
    s.pending.pop_front();
    return PollResult::Event;
  }
  return PollFor(ev, timeoutMs);
}

void DropTypeAhead() {
  detail::State& s = St();
  if (!s.active || !s.backend->DiscardTypeAhead()) return;
  s.stuffed.clear();
  for (auto it = s.pending.begin(); it != s.pending.end();)
    it = it->kind == InputEvent::Kind::Key ? s.pending.erase(it) : it + 1;
}

}  // namespace

namespace detail {

InputEvent ReadEvent() {
  InputEvent ev;
  return WaitEvent(ev, -1) == PollResult::Event ? ev : InputEvent::OfKey(key::kEsc);
}

uint16_t MouseAsKey(const MouseEvent& m, int level) {
  if (level == 0) return 0;
  switch (m.kind) {
    case MouseEvent::Kind::WheelUp: return key::kUp;
    case MouseEvent::Kind::WheelDown: return key::kDown;
    case MouseEvent::Kind::Press:
      if (!(level & kMouseKeys)) return 0;
      if (m.button == kMouseLeft) return key::kEnter;
      if (m.button == kMouseRight) return key::kEsc;
      return 0;
    case MouseEvent::Kind::Release: return 0;
  }
  return 0;
}

uint16_t KeyOf(const InputEvent& ev) {
  return ev.kind == InputEvent::Kind::Key ? ev.key : MouseAsKey(ev.mouse, St().mouseLevel);
}

bool PointerClick(const InputEvent& ev) {
  return ev.kind == InputEvent::Kind::Mouse && (St().mouseLevel & kMousePointer) &&
         ev.mouse.kind == MouseEvent::Kind::Press && ev.mouse.button == kMouseLeft;
}

bool TypesChar(uint16_t key) {
  uint8_t c = KeyChar(key);
  return c >= 32 && c != 127;
}

bool SameLetter(uint8_t a, uint8_t b) {
  auto fold = [](uint8_t c) { return c == 0xF1 ? uint8_t{0xF0} : text::UpperChar(c, true); };
  return fold(a) == fold(b);
}

CursorKeeper::CursorKeeper() {
  GetCursor(row, col);
  visible = CursorVisible();
}

CursorKeeper::~CursorKeeper() {
  SetCursor(row, col);
  if (visible)
    ShowCursor();
  else
    HideCursor();
}

}  // namespace detail

PollResult WaitEvent(InputEvent& event, int timeoutMs) {
  detail::Present();
  PollResult r = Fetch(event, timeoutMs);
  if (r == PollResult::Event) Track(event);
  return r;
}

uint16_t GetKey() {
  for (;;) {
    InputEvent ev = detail::ReadEvent();
    if (ev.kind == InputEvent::Kind::Key) return ev.key;
    if (uint16_t k = detail::MouseAsKey(ev.mouse, St().mouseLevel)) return k;
  }
}

uint16_t WaitKey() {
  DropTypeAhead();
  for (;;) {
    InputEvent ev = detail::ReadEvent();
    if (ev.kind == InputEvent::Kind::Key) return ev.key;
    if (ev.mouse.kind == MouseEvent::Kind::Press) return ev.mouse.button == kMouseRight ? key::kEsc : key::kEnter;
  }
}

namespace {

// Whether the pending queue holds a key, or a mouse event that stands for one.
bool PendingKey() {
  const detail::State& s = St();
  for (const InputEvent& ev : s.pending) {
    if (ev.kind == InputEvent::Kind::Key) return true;
    if (detail::MouseAsKey(ev.mouse, s.mouseLevel)) return true;
  }
  return false;
}

}  // namespace

bool KeyReady() {
  if (!St().stuffed.empty()) return true;
  Look();
  return PendingKey();
}

bool KeyTyped() {
  if (!St().stuffed.empty()) return true;
  Drain();
  return PendingKey();
}

void StuffKey(uint16_t code) { St().stuffed.push_back(code); }
void DropStuffedKeys() { St().stuffed.clear(); }

void FlushKeys() {
  Drain();
  DropTypeAhead();
}

bool WaitInput(int timeoutMs) {
  detail::State& s = St();
  detail::Present();
  if (!s.stuffed.empty() || !s.pending.empty()) return true;
  InputEvent ev;
  switch (PollFor(ev, timeoutMs)) {
    case PollResult::Event: s.pending.push_back(ev); return true;
    case PollResult::Exhausted: s.pending.push_back(InputEvent::OfKey(key::kEsc)); return true;
    case PollResult::Timeout: return false;
  }
  return false;
}

bool MousePresent() { return detail::Display().HasMouse(); }

void EnableMouse(bool on) {
  detail::State& s = St();
  s.mouseReports = on;
  detail::Display().ReportMouse(on);
}

void SetMouseLevel(int level) { St().mouseLevel = level; }

int MouseLevel() { return St().mouseLevel; }

MouseStatus ReadMouse() {
  Look();
  AbsorbPendingMouse();
  const detail::MouseTrack& m = St().mouse;
  MouseStatus out;
  out.present = MousePresent();
  out.row = m.row;
  out.col = m.col;
  out.down = m.down;
  for (int i = 0; i < 3; ++i) {
    out.presses[i] = m.presses[i];
    out.releases[i] = m.releases[i];
  }
  return out;
}

void ClearMouseCounts() {
  detail::MouseTrack& m = St().mouse;
  for (int i = 0; i < 3; ++i) m.presses[i] = m.releases[i] = 0;
}

bool WaitMouseRelease(unsigned buttons, int timeoutMs) {
  detail::State& s = St();
  detail::Present();
  AbsorbPendingMouse();
  const int64_t end = clock::NowMs() + timeoutMs;
  while (s.active && (s.mouse.down & buttons)) {
    const int left = MsUntil(end);
    if (left <= 0) return false;
    InputEvent ev;
    PollResult r = s.backend->Poll(ev, left);
    if (r == PollResult::Exhausted) return true;  // a script never holds a button for ever
    if (r != PollResult::Event) continue;
    if (ev.kind == InputEvent::Kind::Mouse)
      Track(ev);
    else
      s.pending.push_back(ev);
  }
  return true;
}

}  // namespace kvt::textwin
