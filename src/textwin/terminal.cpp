/*
 * Shows the virtual screen through ncurses and turns what the terminal sends into key and mouse
 * events. Start takes the terminal and creates t_, Stop gives it back and resets t_, so a null t_
 * means stopped. Present copies the caller's screen into last; Show then draws the cells that
 * differ from drawn, or a notice when the terminal is too small. Poll reads one code, which
 * Translate makes a key or a batch of queued mouse events; a resize redraws from last.
 */
#include "textwin/terminal.h"

#ifndef NCURSES_WIDECHAR
// Must come before curses.h, which otherwise may not declare the wide calls used here (get_wch,
// setcchar, mvadd_wch).
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "text/cp866.h"
#include "text/terminal_charset.h"
#include "textwin/keys.h"
#include "textwin/terminal_colors.h"
#include "textwin/terminal_keys.h"
#include "textwin/terminal_signals.h"

namespace kvt::textwin {

namespace term {

// ncurses' screen and what the back end keeps while it runs.
struct TerminalState {
  // Owned, but freed only by the delscreen in Stop; resetting t_ alone would leak it.
  SCREEN* screen = nullptr;
  ColorMode mode = ColorMode::Mono;
  int rows = kMinRows, cols = kMinCols;  // the virtual screen
  // What the terminal can do, kept apart from reports_, which says whether the program wants it.
  bool mouse = false;
  bool tooSmall = false;
  int noticeRows = 0, noticeCols = 0;  // the size the notice asks for
  std::deque<InputEvent> queued;       // a second event out of one mouse report
  CellScreen last;                     // the virtual screen as last presented
  CellScreen drawn;                    // what the terminal shows of it
};

}  // namespace term

namespace {

// How long ncurses waits after an Esc byte to tell the Esc key from the start of a sequence.
constexpr int kEscDelayMs = 25;
// Codes for the sequences the terminal description lacks, clear of ncurses' own.
constexpr int kExtraKeyBase = 0x3000;

constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                                 BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON4_PRESSED
#ifdef BUTTON5_PRESSED
                                 | BUTTON5_PRESSED
#endif
    ;

term::ColorMode SetupColors() {
  if (!has_colors() || start_color() == ERR) return term::ColorMode::Mono;
  term::ColorMode mode = term::ColorMode::Mono;
  // Strictly more than the count, because pair 0 is not counted: Sixteen needs 129 pairs, Eight
  // needs 64. A terminal with 16 colours but 64 pairs therefore gets Eight.
  if (COLORS >= 16 && COLOR_PAIRS > term::PairCount(term::ColorMode::Sixteen))
    mode = term::ColorMode::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS > term::PairCount(term::ColorMode::Eight))
    mode = term::ColorMode::Eight;
  else
    return mode;
  for (int pair = 1; pair <= term::PairCount(mode); ++pair) {
    int fg, bg;
    if (term::PairColors(pair, mode, fg, bg))
      init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
  }
  return mode;
}

// Walks the table in order, presses before releases, so a click bit yields a Press and then a
// Release of the same button.
void QueueMouseEvents(const MEVENT& me, std::deque<InputEvent>& queue) {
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
    if (me.bstate & b.mask) queue.push_back(InputEvent::OfMouse({b.kind, b.button, me.y, me.x}));
}

// The size of the terminal on standard output (0 x 0 when unknown).
void TerminalSize(int& rows, int& cols) {
  winsize ws{};
  rows = cols = 0;
  // On failure both stay 0, and Rows and Cols raise that to the minimum size.
  if (!TerminalScreen::TerminalThere() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return;
  rows = ws.ws_row;
  cols = ws.ws_col;
}

// A terminal capability as text ("" when the terminal has none).
std::string Capability(const char* name) {
  char* s = tigetstr(name);
  // tigetstr has two failure values: null for an absent capability, -1 for a name that is no
  // string capability.
  return s && s != reinterpret_cast<char*>(-1) ? std::string(s) : std::string();
}

// The terminal's description says it reports the mouse (asked without taking it).
bool DescribesMouse() {
  if (!TerminalScreen::TerminalThere()) return false;
  TERMINAL* before = cur_term;
  // With a status pointer setupterm returns an error for an unknown terminal; with null it would
  // print a message and exit.
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    set_curterm(before);
    return false;
  }
  const bool mouse = !Capability("kmous").empty();
  // cur_term goes back to the earlier description before the probe is freed, so it never points at
  // freed memory.
  TERMINAL* probe = set_curterm(before);
  del_curterm(probe);
  return mouse;
}

// Keys come as typed, Ctrl-C stops the program through SIGINT like in any
// other terminal program, and Ctrl-S, Ctrl-Q and Ctrl-V are keys too.
void SetModes() {
  cbreak();
  noecho();
  nonl();
  termios tio{};
  if (tcgetattr(STDIN_FILENO, &tio) != 0) return;
  // ncurses leaves these flags on: IXON would swallow Ctrl-S and Ctrl-Q, IEXTEN would swallow
  // Ctrl-V.
  tio.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
  tio.c_lflag &= static_cast<tcflag_t>(~IEXTEN);
  tcsetattr(STDIN_FILENO, TCSANOW, &tio);
  // Makes ncurses record the modes just set as its program modes; otherwise returning to them
  // would undo the changes above.
  def_prog_mode();
}

// The bytes that leave the screen mode, for a program ended by a signal.
std::string LeaveBytes(bool mouse) {
  // Built ahead of time while the description is loaded, since a signal handler cannot look
  // capabilities up. ArmSignalRestore keeps at most 256 bytes.
  std::string bytes = Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
  if (mouse && Capability("kmous").rfind("\033[", 0) == 0) bytes = "\033[?1006l\033[?1002l\033[?1000l" + bytes;
  return bytes;
}

}  // namespace

// Defined here, where TerminalState is complete; the header only declares it, which is not enough
// for the unique_ptr.
TerminalScreen::TerminalScreen() = default;

TerminalScreen::~TerminalScreen() { Stop(); }

bool TerminalScreen::TerminalThere() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  // A program in the background of its terminal (started with "&", or by
  // timeout) leaves the terminal's modes alone: setting them would stop it.
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  // A tcgetpgrp failure gives -1 and does not count as being in the background.
  if (foreground > 0 && foreground != getpgrp()) return false;
  const char* name = std::getenv("TERM");
  return name && *name && std::strcmp(name, "dumb") != 0;
}

// Repeats the tests of TerminalThere in the same order to name the one that failed, so the two
// must change together. An unknown TERM shows only after Start has tried it.
std::string TerminalScreen::Unavailable() const {
  if (t_) return "";
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return "окна не открыть: стандартный ввод или вывод - не терминал"_cp;
  const char* name = std::getenv("TERM");
  if (!name || !*name) return "окна не открыть: переменная TERM не задана"_cp;
  if (std::strcmp(name, "dumb") == 0) return "окна не открыть: терминал dumb (TERM) не показывает окон"_cp;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground > 0 && foreground != getpgrp()) return "окна не открыть: программа запущена в фоне терминала"_cp;
  if (unknownTerm_) return "окна не открыть: терминал "_cp + std::string(name) + " (TERM) неизвестен"_cp;
  return "";
}

bool TerminalScreen::Start() {
  if (t_) return true;
  if (!TerminalThere()) return false;
  // Read before newterm and SetModes change the modes, as these are what a signal has to put back.
  termios shell{};
  const bool haveShell = tcgetattr(STDIN_FILENO, &shell) == 0;
  text::UseTerminalCharset();  // ncurses speaks the locale's charset from here on
  term::NoteSignalHandlers();
  // newterm returns null for an unknown terminal, where initscr would end the program.
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  unknownTerm_ = !screen;
  if (!screen) return false;
  set_term(screen);
  t_ = std::make_unique<term::TerminalState>();
  t_->screen = screen;
  Setup();
  // Comes last: it needs the mouse result from Setup and must replace the handlers newterm
  // installed.
  if (haveShell) term::ArmSignalRestore(STDOUT_FILENO, shell, LeaveBytes(t_->mouse));
  return true;
}

void TerminalScreen::Setup() {
  SetModes();
  keypad(stdscr, TRUE);
  // Keeps an interrupt key from flushing pending output, which would leave ncurses with a wrong
  // idea of the screen.
  intrflush(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  t_->mode = SetupColors();
  DefineKeys();
  // No click detection, so presses and releases arrive separately and without delay.
  mouseinterval(0);
  // mousemask initialises the mouse, so has_mouse is asked after it. Reporting is then switched
  // off again if unwanted, while t_->mouse stays set for a later ReportMouse.
  t_->mouse = mousemask(kMouseEvents, nullptr) != 0 && has_mouse();
  if (t_->mouse && !reports_) mousemask(0, nullptr);
  // Fixed until Stop, whatever resizes follow: a 60 x 20 terminal still gets a virtual screen of
  // 80 x 25.
  t_->rows = std::max(LINES, kMinRows);
  t_->cols = std::max(COLS, kMinCols);
  erase();
}

void TerminalScreen::DefineKeys() {
  extraKeys_.clear();
  for (std::size_t i = 0; i < term::kExtraSequenceCount; ++i) {
    const term::KeySequence& ks = term::kExtraSequences[i];
    int code = key_defined(ks.sequence);
    if (code < 0) continue;  // a prefix of a longer sequence: leave it alone
    // Zero means the sequence is unbound, so it gets a code by its index (index 2 gives 0x3002). A
    // positive code is already bound and is kept.
    if (code == 0) {
      code = kExtraKeyBase + static_cast<int>(i);
      if (define_key(ks.sequence, code) != OK) continue;
    }
    extraKeys_.emplace(code, ks.code);
  }
}

void TerminalScreen::Stop() {
  if (!t_) return;
  // Disarmed first, so a signal during the steps below does not write the leave bytes as well.
  term::DisarmSignalRestore();
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  std::fflush(stdout);
  delscreen(t_->screen);
  t_.reset();
}

// Before a start this applies the same minimum as Setup, so the answer matches what a start would
// give.
int TerminalScreen::Rows() const {
  if (t_) return t_->rows;
  int rows, cols;
  TerminalSize(rows, cols);
  return std::max(rows, kMinRows);
}

int TerminalScreen::Cols() const {
  if (t_) return t_->cols;
  int rows, cols;
  TerminalSize(rows, cols);
  return std::max(cols, kMinCols);
}

bool TerminalScreen::HasMouse() const { return reports_ && (t_ ? t_->mouse : DescribesMouse()); }

bool TerminalScreen::Monochrome() const { return t_ && t_->mode == term::ColorMode::Mono; }

void TerminalScreen::ReportMouse(bool on) {
  reports_ = on;
  // While stopped only reports_ changes, and the next Setup applies it.
  if (t_ && t_->mouse) mousemask(on ? kMouseEvents : 0, nullptr);
}

void TerminalScreen::DrawCell(int row, int col, const Cell& cell) {
  // In Sixteen mode attribute 0x1F gives pair 1 + 1 * 16 + 15 = 32, which SetupColors has defined.
  term::CellLook look = term::LookOf(cell.attr, t_->mode);
  attr_t attrs = (look.bold ? A_BOLD : 0) | (look.reverse ? A_REVERSE : 0);
  wchar_t glyph[2] = {static_cast<wchar_t>(text::TerminalGlyph(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, glyph, attrs, static_cast<short>(look.pair), nullptr);
  mvadd_wch(row, col, &cc);
}

void TerminalScreen::Present(const CellScreen& screen) {
  if (!t_) return;
  t_->last = screen;
  Show();
}

// The virtual screen when what is drawn fits the terminal, else the notice.
void TerminalScreen::Show() {
  int needRows, needCols;
  // Measures what is drawn, not the virtual size, so a small window still shows on a small
  // terminal.
  t_->last.UsedExtent(needRows, needCols);
  if (needRows > LINES || needCols > COLS) {
    if (!t_->tooSmall || needRows != t_->noticeRows || needCols != t_->noticeCols) ShowTooSmall(needRows, needCols);
    return;
  }
  // The notice has overwritten the cells, so drawn no longer describes the terminal and starts
  // over with the erase.
  if (t_->tooSmall) {
    t_->tooSmall = false;
    erase();
    clearok(stdscr, TRUE);
    t_->drawn = CellScreen();
  }
  ShowCells();
}

// The part of the virtual screen the terminal holds, cells that changed only.
void TerminalScreen::ShowCells() {
  const CellScreen& screen = t_->last;
  CellScreen& drawn = t_->drawn;
  // A size mismatch means drawn cannot be compared cell by cell, so all cells that fit are drawn.
  const bool full = drawn.Rows() != screen.Rows() || drawn.Cols() != screen.Cols();
  if (full) drawn = screen;
  const int rows = std::min(screen.Rows(), LINES), cols = std::min(screen.Cols(), COLS);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Cell cell = screen.At(r, c);
      if (!full && drawn.At(r, c) == cell) continue;
      DrawCell(r, c, cell);
      drawn.Put(r, c, cell);
    }
  }
  if (screen.CursorVisible() && screen.CursorRow() < rows && screen.CursorCol() < cols) {
    curs_set(1);
    // After the drawing, because each mvadd_wch moves the cursor too.
    move(screen.CursorRow(), screen.CursorCol());
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalScreen::ShowTooSmall(int needRows, int needCols) {
  t_->tooSmall = true;
  t_->noticeRows = needRows;
  t_->noticeCols = needCols;
  erase();
  curs_set(0);
  char have[32], need[32];
  // Columns come first, the reverse of the parameters: needRows 25 and needCols 80 read "80 x 25".
  std::snprintf(have, sizeof have, "%d x %d", COLS, LINES);
  std::snprintf(need, sizeof need, "%d x %d", needCols, needRows);
  const std::string notice[] = {
      "Окно терминала мало: " + std::string(have), "Нужно не меньше " + std::string(need),
      "Увеличьте окно или нажмите Ctrl-C",         "",
      "Terminal too small: " + std::string(have),  "At least " + std::string(need) + " needed",
      "Enlarge it, or press Ctrl-C to quit",
  };
  const int count = static_cast<int>(std::size(notice));
  // With 24 lines the seven rows start at (24 - 7) / 2 = 8; with 5 lines they start at 0 and the
  // last two are dropped.
  const int top = std::max(0, (LINES - count) / 2);
  for (int i = 0; i < count && top + i < LINES; ++i) {
    // Converted before cutting, so that one byte is one column and the cut cannot split a
    // character.
    std::string line = text::FromUtf8(notice[i]);
    line.resize(std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(COLS, 0))));
    const int width = static_cast<int>(line.size());
    mvaddstr(top + i, std::max(0, (COLS - width) / 2), text::ToTerminal(line).c_str());
  }
  refresh();
}

void TerminalScreen::OnResize() {
  erase();
  clearok(stdscr, TRUE);
  t_->drawn = CellScreen();
  // Cleared so that Show draws the notice again with the new size even when the size needed is
  // unchanged.
  t_->tooSmall = false;
  Show();
}

// True only when event holds a key. Mouse reports go to t_->queued instead, and unknown keys are
// dropped.
bool TerminalScreen::Translate(int status, unsigned int wch, InputEvent& event) {
  uint16_t code = 0;
  if (status == KEY_CODE_YES) {
    if (wch == KEY_MOUSE) {
      // Reports that came in one read are all queued; ncurses hands out the newest first.
      std::vector<MEVENT> reports;
      MEVENT me;
      while (reports.size() < 16 && getmouse(&me) == OK) reports.push_back(me);
      for (auto it = reports.rbegin(); it != reports.rend(); ++it) QueueMouseEvents(*it, t_->queued);
      return false;
    }
    // Looked up first, so a sequence from the table wins over the general mapping of its ncurses
    // code.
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
  if (!t_) return PollResult::Exhausted;
  // Queued events go out before anything new is read, which keeps a press ahead of its release.
  if (t_->queued.empty()) {
    timeout(timeoutMs < 0 ? -1 : timeoutMs);
    wint_t wch = 0;
    int status = get_wch(&wch);
    if (status == ERR) return PollResult::Timeout;
    if (status == KEY_CODE_YES && wch == KEY_RESIZE) {
      OnResize();
      // Timeout can thus come early, even without a limit, so callers must be ready to poll again.
      return PollResult::Timeout;
    }
    if (Translate(status, static_cast<unsigned int>(wch), event)) {
      // While the screen cannot be shown only Esc gets through, to leave.
      return t_->tooSmall && event.key != key::kEsc ? PollResult::Timeout : PollResult::Event;
    }
  }
  if (t_->queued.empty()) return PollResult::Timeout;
  event = t_->queued.front();
  t_->queued.pop_front();
  // Mouse events are taken off the queue and dropped while the notice is up.
  return t_->tooSmall ? PollResult::Timeout : PollResult::Event;
}

bool TerminalScreen::DiscardTypeAhead() {
  if (!t_) return true;
  flushinp();
  // Removes keys only; mouse events already queued stay.
  for (auto it = t_->queued.begin(); it != t_->queued.end();)
    it = it->kind == InputEvent::Kind::Key ? t_->queued.erase(it) : it + 1;
  return true;
}

void TerminalScreen::Beep() {
  if (t_) beep();
}

}  // namespace kvt::textwin
