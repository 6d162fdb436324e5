/*
 * Writes lines to standard error, or queues them while windows are on the screen. TellUser
 * finishes the line before it chooses, so a queued line carries the time it was told, not the time
 * it was written. WriteHeldNotes writes the queue in order and empties it.
 */
#include "stnserv/run_notes.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

std::vector<std::string>& Held() {
  static std::vector<std::string> lines;
  return lines;
}

void Write(const std::string& utf8) {
  std::fputs(utf8.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void TellUser(const std::string& cp866, bool stamped) {
  std::string line = (stamped ? StampNow() + " " : "") + text::ToUtf8("Stnserv: " + cp866) + "\n";
  if (textwin::ScreenActive())
    Held().push_back(line);
  else
    Write(line);
}

void WriteHeldNotes() {
  for (const std::string& line : Held()) Write(line);
  Held().clear();
}

std::string StampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace kvt::stnserv
