#include "common/user_notes.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "common/err_report.h"
#include "common/format.h"
#include "signals/chained_handler.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::common {

namespace {

// The lines kept while the screen is up, in one fixed buffer that is only
// ever appended to, so that a signal handler can write what it holds: the
// bytes up to g_heldBytes are whole lines. Lines beyond its room are counted.
constexpr std::size_t kHeldRoom = std::size_t{1} << 20;
char g_heldText[kHeldRoom];
std::atomic<std::size_t> g_heldBytes{0};
std::size_t g_heldLost = 0;

// The line a signal writes after the kept ones: two buffers, the one not
// being filled is the one the handler writes (-1: none).
constexpr std::size_t kSignalLineRoom = 2048;
char g_signalLines[2][kSignalLineRoom];
std::atomic<int> g_signalLine{-1};
std::vector<std::string> g_reasons;  // CP866, held since the last error box

std::string g_program = "Kvt";
bool (*g_screenUp)() = nullptr;
bool g_quiet = false;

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
    ++g_heldLost;
    return;
  }
  std::memcpy(g_heldText + at, utf8Line.data(), utf8Line.size());
  g_heldBytes.store(at + utf8Line.size());
}

void Tell(const std::string& utf8Line) {
  if (g_quiet) return;
  if (NotesHeld())
    Hold(utf8Line);
  else
    Write(utf8Line);
}

// The reasons are kept whether the screen is up or not: a box may come
// after a failure told before any window was open.
void HoldReason(const std::string& cp866) {
  constexpr std::size_t kKept = 8;  // a box shows the latest ones
  if (g_reasons.size() == kKept) g_reasons.erase(g_reasons.begin());
  g_reasons.push_back(cp866);
}

void Line(const std::string& cp866, bool stamped) {
  Tell((stamped ? StampNow() + " " : "") + text::ToTerminal(g_program + ": " + cp866) + "\n");
}

}  // namespace

bool NotesHeld() { return g_screenUp && g_screenUp(); }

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
  g_program = program;
  g_screenUp = screenUp;
  AddAfterMessage(WriteHeldUserNotes);
}

void SetUserNotesQuiet(bool quiet) { g_quiet = quiet; }

void TellUser(const std::string& cp866, bool stamped) {
  HoldReason(cp866);
  Line(cp866, stamped);
}

void TellUserDone(const std::string& cp866) { Line(cp866, false); }

void TellUserAbout(const std::string& given, const std::string& cp866) {
  HoldReason(text::FromTerminal(given) + ": " + cp866);
  Tell(g_program + ": " + given + text::ToTerminal(": " + cp866) + "\n");
}

std::vector<std::string> TakeHeldReasons() { return std::exchange(g_reasons, {}); }

void WriteHeldUserNotes() {
  const std::size_t n = g_heldBytes.exchange(0);
  Write(std::string(g_heldText, n));
  if (g_heldLost > 0)
    Write(text::ToTerminal(g_program + ": " + Format("ещё строк не поместилось: %zu"_cp, g_heldLost)) + "\n");
  g_heldLost = 0;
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
