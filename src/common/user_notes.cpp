#include "common/user_notes.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "text/cp866.h"

namespace kvt::common {

namespace {

// Built before main, so the exit handler registered later runs before it goes.
std::vector<std::string> g_held;
std::string g_program = "Kvt";
bool (*g_screenUp)() = nullptr;
bool g_handlerSet = false;

void Write(const std::string& utf8) {
  std::fputs(utf8.c_str(), stderr);
  std::fflush(stderr);
}

void WriteHeld() {
  for (const std::string& line : g_held) Write(line);
  g_held.clear();
}

void Tell(const std::string& utf8Line) {
  if (!g_screenUp || !g_screenUp()) {
    Write(utf8Line);
    return;
  }
  g_held.push_back(utf8Line);
  if (!g_handlerSet) g_handlerSet = std::atexit(WriteHeld) == 0;
}

}  // namespace

void SetUserNotes(const char* program, bool (*screenUp)()) {
  g_program = program;
  g_screenUp = screenUp;
}

void TellUser(const std::string& cp866) { Tell(text::ToUtf8Shown(g_program + ": " + cp866) + "\n"); }

void TellUserAbout(const std::string& given, const std::string& cp866) {
  Tell(g_program + ": " + given + text::ToUtf8Shown(": " + cp866) + "\n");
}

}  // namespace kvt::common
