#include "textwin/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "text/cp866.h"
#include "textwin/keys.h"
#include "textwin/terminal_colors.h"
#include "textwin/terminal_keys.h"

namespace kvt::textwin {

namespace {

constexpr int kEscDelayMs = 25;
// Codes for the sequences the terminal description lacks, clear of ncurses' own.
constexpr int kExtraKeyBase = 0x3000;

constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                                 BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON4_PRESSED
#ifdef BUTTON5_PRESSED
                                 | BUTTON5_PRESSED
#endif
    ;

term::ColorMode g_mode = term::ColorMode::Mono;
SCREEN* g_screen = nullptr;
std::deque<InputEvent> g_queued;  // a second event out of one mouse report

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The terminal gets UTF-8: the locale's when it is UTF-8, else C.UTF-8.
void ChooseLocale() {
  if (Utf8Locale()) return;
  std::setlocale(LC_ALL, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void SetupColors() {
  g_mode = term::ColorMode::Mono;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > term::PairCount(term::ColorMode::Sixteen))
    g_mode = term::ColorMode::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS > term::PairCount(term::ColorMode::Eight))
    g_mode = term::ColorMode::Eight;
  else
    return;
  for (int pair = 1; pair <= term::PairCount(g_mode); ++pair) {
    int fg, bg;
    if (term::PairColors(pair, g_mode, fg, bg))
      init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
  }
}

void AddMouseEvents(const MEVENT& me) {
  struct Bit {
    mmask_t mask;
    MouseEvent::Kind kind;
    unsigned button;
  };
  static const Bit kBits[] = {
      {BUTTON1_PRESSED, MouseEvent::Kind::Press, kMouseLeft},
      {BUTTON1_CLICKED, MouseEvent::Kind::Press, kMouseLeft},
      {BUTTON3_PRESSED, MouseEvent::Kind::Press, kMouseRight},
      {BUTTON3_CLICKED, MouseEvent::Kind::Press, kMouseRight},
      {BUTTON2_PRESSED, MouseEvent::Kind::Press, kMouseMiddle},
      {BUTTON2_CLICKED, MouseEvent::Kind::Press, kMouseMiddle},
      {BUTTON1_RELEASED, MouseEvent::Kind::Release, kMouseLeft},
      {BUTTON1_CLICKED, MouseEvent::Kind::Release, kMouseLeft},
      {BUTTON3_RELEASED, MouseEvent::Kind::Release, kMouseRight},
      {BUTTON3_CLICKED, MouseEvent::Kind::Release, kMouseRight},
      {BUTTON2_RELEASED, MouseEvent::Kind::Release, kMouseMiddle},
      {BUTTON2_CLICKED, MouseEvent::Kind::Release, kMouseMiddle},
      {BUTTON4_PRESSED, MouseEvent::Kind::WheelUp, 0},
#ifdef BUTTON5_PRESSED
      {BUTTON5_PRESSED, MouseEvent::Kind::WheelDown, 0},
#endif
  };
  for (const Bit& b : kBits)
    if (me.bstate & b.mask) g_queued.push_back(InputEvent::OfMouse({b.kind, b.button, me.y, me.x}));
}

}  // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::Open() {
  ChooseLocale();
  g_screen = newterm(nullptr, stdout, stdin);
  if (!g_screen) return nullptr;
  set_term(g_screen);
  std::unique_ptr<TerminalScreen> t(new TerminalScreen());
  t->Setup();
  return t;
}

void TerminalScreen::Setup() {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  SetupColors();
  DefineKeys();
  mouseinterval(0);
  mouse_ = mousemask(kMouseEvents, nullptr) != 0 && has_mouse();
  rows_ = std::max(LINES, kMinRows);
  cols_ = std::max(COLS, kMinCols);
  tooSmall_ = LINES < kMinRows || COLS < kMinCols;
  erase();
  if (tooSmall_) ShowTooSmall();
}

void TerminalScreen::DefineKeys() {
  for (std::size_t i = 0; i < term::kExtraSequenceCount; ++i) {
    const term::KeySequence& ks = term::kExtraSequences[i];
    int code = key_defined(ks.sequence);
    if (code < 0) continue;  // a prefix of a longer sequence: leave it alone
    if (code == 0) {
      code = kExtraKeyBase + static_cast<int>(i);
      if (define_key(ks.sequence, code) != OK) continue;
    }
    extraKeys_.emplace(code, ks.code);
  }
}

TerminalScreen::~TerminalScreen() {
  Stop();
  if (g_screen) delscreen(g_screen);
  g_screen = nullptr;
}

void TerminalScreen::Stop() {
  if (stopped_) return;
  stopped_ = true;
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  std::fflush(stdout);
}

void TerminalScreen::DrawCell(int row, int col, const Cell& cell) {
  term::CellLook look = term::LookOf(cell.attr, g_mode);
  attr_t attrs = (look.bold ? A_BOLD : 0) | (look.reverse ? A_REVERSE : 0);
  wchar_t glyph[2] = {static_cast<wchar_t>(text::GlyphOf(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, glyph, attrs, static_cast<short>(look.pair), nullptr);
  mvadd_wch(row, col, &cc);
}

void TerminalScreen::Present(const CellScreen& screen) {
  if (stopped_) return;
  last_ = screen;
  if (tooSmall_) return;
  bool full = drawn_.Rows() != screen.Rows() || drawn_.Cols() != screen.Cols();
  if (full) drawn_ = screen;
  for (int r = 0; r < screen.Rows(); ++r) {
    for (int c = 0; c < screen.Cols(); ++c) {
      Cell cell = screen.At(r, c);
      if (!full && drawn_.At(r, c) == cell) continue;
      DrawCell(r, c, cell);
      drawn_.Put(r, c, cell);
    }
  }
  if (screen.CursorVisible()) {
    curs_set(1);
    move(screen.CursorRow(), screen.CursorCol());
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalScreen::Repaint() {
  erase();
  clearok(stdscr, TRUE);
  drawn_ = CellScreen();
  Present(last_);
}

void TerminalScreen::ShowTooSmall() {
  erase();
  curs_set(0);
  char size[64];
  std::snprintf(size, sizeof size, "%d x %d", COLS, LINES);
  const std::string lines[] = {
      "Окно терминала слишком мало: " + std::string(size),
      "Нужно не меньше 80 x 25 - увеличьте окно",
      "Terminal too small: at least 80 x 25 needed",
  };
  int top = std::max(0, LINES / 2 - 1);
  for (int i = 0; i < 3; ++i) {
    int width = static_cast<int>(text::FromUtf8(lines[i]).size());
    mvaddstr(top + i, std::max(0, (COLS - width) / 2), lines[i].c_str());
  }
  refresh();
}

void TerminalScreen::OnResize() {
  tooSmall_ = LINES < rows_ || COLS < cols_;
  if (tooSmall_)
    ShowTooSmall();
  else
    Repaint();
}

bool TerminalScreen::Translate(int status, unsigned int wch, InputEvent& event) {
  uint16_t code = 0;
  if (status == KEY_CODE_YES) {
    if (wch == KEY_MOUSE) {
      // Reports that came in one read are all queued; ncurses hands out the newest first.
      std::vector<MEVENT> reports;
      MEVENT me;
      while (reports.size() < 16 && getmouse(&me) == OK) reports.push_back(me);
      for (auto it = reports.rbegin(); it != reports.rend(); ++it) AddMouseEvents(*it);
      return false;
    }
    auto it = extraKeys_.find(static_cast<int>(wch));
    code = it != extraKeys_.end() ? it->second : term::FromCursesKey(static_cast<int>(wch));
  } else {
    code = term::FromTypedChar(static_cast<char32_t>(wch));
  }
  if (!code) return false;
  event = InputEvent::OfKey(code);
  return true;
}

PollResult TerminalScreen::Poll(InputEvent& event, int timeoutMs) {
  if (stopped_) return PollResult::Exhausted;
  if (g_queued.empty()) {
    timeout(std::max(timeoutMs, 0));
    wint_t wch = 0;
    int status = get_wch(&wch);
    if (status == ERR) return PollResult::Timeout;
    if (status == KEY_CODE_YES && wch == KEY_RESIZE) {
      OnResize();
      return PollResult::Timeout;
    }
    if (Translate(status, static_cast<unsigned int>(wch), event)) {
      // While the screen cannot be shown only Esc gets through, to leave.
      return tooSmall_ && event.key != key::kEsc ? PollResult::Timeout : PollResult::Event;
    }
  }
  if (g_queued.empty()) return PollResult::Timeout;
  event = g_queued.front();
  g_queued.pop_front();
  return tooSmall_ ? PollResult::Timeout : PollResult::Event;
}

bool TerminalScreen::DiscardTypeAhead() {
  flushinp();
  g_queued.clear();
  return true;
}

void TerminalScreen::Beep() { beep(); }

bool TerminalScreen::Monochrome() const { return g_mode == term::ColorMode::Mono; }

void TerminalScreen::ReportMouse(bool on) {
  reports_ = on;
  if (!stopped_ && mouse_) mousemask(on ? kMouseEvents : 0, nullptr);
}

}  // namespace kvt::textwin
