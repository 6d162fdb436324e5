#include "common/user_notes.h"

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "common/err_report.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::common {

namespace {

// Built before main; written from the exit routine, never from static
// destruction.
std::vector<std::string> g_held;
std::vector<std::string> g_reasons;  // CP866, held since the last error box
std::string g_program = "Kvt";
bool (*g_screenUp)() = nullptr;

void Write(const std::string& utf8) {
  std::fputs(utf8.c_str(), stderr);
  std::fflush(stderr);
}

bool ScreenUp() { return g_screenUp && g_screenUp(); }

void Tell(const std::string& utf8Line) {
  if (ScreenUp())
    g_held.push_back(utf8Line);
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

void SetUserNotes(const char* program, bool (*screenUp)()) {
  g_program = program;
  g_screenUp = screenUp;
  AddAfterMessage(WriteHeldUserNotes);
}

void TellUser(const std::string& cp866, bool stamped) {
  HoldReason(cp866);
  Line(cp866, stamped);
}

void TellUserDone(const std::string& cp866) { Line(cp866, false); }

void TellUserAbout(const std::string& given, const std::string& cp866) {
  HoldReason(text::FromUtf8(given) + ": " + cp866);
  Tell(g_program + ": " + given + text::ToTerminal(": " + cp866) + "\n");
}

std::vector<std::string> TakeHeldReasons() { return std::exchange(g_reasons, {}); }

void WriteHeldUserNotes() {
  for (const std::string& line : g_held) Write(line);
  g_held.clear();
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
