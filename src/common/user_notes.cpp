#include "common/user_notes.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "common/format.h"
#include "signals/chained_handler.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::common {

namespace {

// What a signal handler writes must be reachable from it without a call and
// never move: the kept lines and the signal line stay plain buffers of their
// own, the handler's only state.
//
// The lines kept while the screen is up, in one fixed buffer that is only
// ever appended to, so that a signal handler can write what it holds: the
// bytes up to g_heldBytes are whole lines.
constexpr std::size_t kHeldRoom = std::size_t{1} << 20;
char g_heldText[kHeldRoom];
std::atomic<std::size_t> g_heldBytes{0};

// The line a signal writes after the kept ones: two buffers, the one not
// being filled is the one the handler writes (-1: none).
constexpr std::size_t kSignalLineRoom = 2048;
char g_signalLines[2][kSignalLineRoom];
std::atomic<int> g_signalLine{-1};

// The rest of the notes, which no handler reads: the program's name in front
// of each line, how to see whether the screen is up, quiet or not, the
// reasons since the last error box and the kept lines that had no room.
struct Notes {
  std::string Program = "Kvt";
  bool (*ScreenUp)() = nullptr;
  bool Quiet = false;
  std::vector<std::string> Reasons;  // CP866
  std::size_t HeldLost = 0;
};

// Built on first use and never destroyed, so that a line told during the
// process's end still finds it.
Notes& State() {
  static Notes* const notes = new Notes;
  return *notes;
}

void Write(const std::string& utf8) {
  std::fputs(utf8.c_str(), stderr);
  std::fflush(stderr);
}

void WriteAll(const char* text, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(STDERR_FILENO, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

// A terminating signal while lines are kept: they are written after the
// terminal was given back (the handler is put in place once the screen is
// up, so it runs after the terminal's), then the signal line.
void WriteHeldFromSignal() {
  WriteAll(g_heldText, g_heldBytes.exchange(0));
  const int line = g_signalLine.exchange(-1);
  if (line >= 0) WriteAll(g_signalLines[line], std::strlen(g_signalLines[line]));
}

constinit signals::ChainedHandler g_heldHandler{WriteHeldFromSignal};

void Hold(const std::string& utf8Line) {
  if (!g_heldHandler.Installed()) g_heldHandler.Install();
  const std::size_t at = g_heldBytes.load();
  if (at + utf8Line.size() > kHeldRoom) {
    ++State().HeldLost;
    return;
  }
  std::memcpy(g_heldText + at, utf8Line.data(), utf8Line.size());
  g_heldBytes.store(at + utf8Line.size());
}

void Tell(const std::string& utf8Line) {
  if (State().Quiet) return;
  if (NotesHeld())
    Hold(utf8Line);
  else
    Write(utf8Line);
}

// The reasons are kept whether the screen is up or not: a box may come
// after a failure told before any window was open.
void HoldReason(const std::string& cp866) {
  constexpr std::size_t kKept = 8;  // a box shows the latest ones
  std::vector<std::string>& reasons = State().Reasons;
  if (reasons.size() == kKept) reasons.erase(reasons.begin());
  reasons.push_back(cp866);
}

void Line(const std::string& cp866, bool stamped) {
  Tell((stamped ? StampNow() + " " : "") + text::ToTerminal(State().Program + ": " + cp866) + "\n");
}

}  // namespace

bool NotesHeld() { return State().ScreenUp && State().ScreenUp(); }

void HoldSignalLine(const std::string& utf8) {
  if (utf8.empty()) {
    g_signalLine.store(-1);
    return;
  }
  const int next = g_signalLine.load() == 0 ? 1 : 0;
  std::snprintf(g_signalLines[next], kSignalLineRoom, "%s", utf8.c_str());
  g_signalLine.store(next);
}

void SetUserNotes(const char* program, bool (*screenUp)()) {
  State().Program = program;
  State().ScreenUp = screenUp;
}

void SetUserNotesQuiet(bool quiet) { State().Quiet = quiet; }

void TellUser(const std::string& cp866, bool stamped) {
  HoldReason(cp866);
  Line(cp866, stamped);
}

void TellUserDone(const std::string& cp866) { Line(cp866, false); }

void TellUserAbout(const std::string& given, const std::string& cp866) {
  HoldReason(text::FromTerminal(given) + ": " + cp866);
  Tell(State().Program + ": " + given + text::ToTerminal(": " + cp866) + "\n");
}

std::vector<std::string> TakeHeldReasons() { return std::exchange(State().Reasons, {}); }

void WriteHeldUserNotes() {
  const std::size_t n = g_heldBytes.exchange(0);
  Write(std::string(g_heldText, n));
  std::size_t& lost = State().HeldLost;
  if (lost > 0)
    Write(text::ToTerminal(State().Program + ": " + Format("ещё строк не поместилось: %zu"_cp, lost)) + "\n");
  lost = 0;
}

std::string StampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace kvt::common
