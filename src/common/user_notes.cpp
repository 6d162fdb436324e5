#include "common/user_notes.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "common/err_report.h"
#include "text/terminal_charset.h"

namespace kvt::common {

namespace {

// Built before main; written from the exit routine, never from static
// destruction.
std::vector<std::string> g_held;
std::string g_program = "Kvt";
bool (*g_screenUp)() = nullptr;
bool g_quiet = false;

void Write(const std::string& utf8) {
  std::fputs(utf8.c_str(), stderr);
  std::fflush(stderr);
}

void Tell(const std::string& utf8Line) {
  if (g_quiet) return;
  if (g_screenUp && g_screenUp())
    g_held.push_back(utf8Line);
  else
    Write(utf8Line);
}

}  // namespace

void SetUserNotes(const char* program, bool (*screenUp)()) {
  g_program = program;
  g_screenUp = screenUp;
  AddAfterMessage(WriteHeldUserNotes);
}

void SetUserNotesQuiet(bool quiet) { g_quiet = quiet; }

void TellUser(const std::string& cp866, bool stamped) {
  Tell((stamped ? StampNow() + " " : "") + text::ToTerminal(g_program + ": " + cp866) + "\n");
}

void TellUserAbout(const std::string& given, const std::string& cp866) {
  Tell(g_program + ": " + given + text::ToTerminal(": " + cp866) + "\n");
}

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
