/*
 * Saves a line's speed and echo as a small text file and reads them back. KeepLine first asks
 * RecallLine what the file holds and writes only on a difference. RecallLine accepts just the
 * layout that Text produces, so the two must change together.
 */
#include "link/line_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "link/line_speed.h"
#include "text/cp866.h"
#include "text/errno_text.h"

namespace kvt::link {

namespace {

constexpr const char* kTitle = "stnserv line 1";

std::string Text(const FoundLine& line) {
  std::ostringstream text;
  text << kTitle << "\r\nspeed " << line.Speed << "\r\necho " << (line.Echo == LineEcho::Present ? "yes" : "no")
       << "\r\n";
  return text.str();
}

// The whole text into path through a temporary beside it, renamed over it:
// a reader finds the old file or the new one. 0, or the errno.
int WriteWhole(const std::string& path, const std::string& data) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // A short write counts as a failure too; EIO stands in when errno is 0, so the caller never gets
  // 0 for it.
  const bool written = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  // Close can report a write error late, so the rename waits for it; the first error is the one
  // kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

}  // namespace

std::string LineMemoryPath(int portIndex) { return "COM" + std::to_string(portIndex + 1) + ".stnserv-line"; }

FoundLine RecallLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string title, speedTag, echoTag, echo, rest;
  uint32_t speed = 0;
  // getline strips only the LF, so the CR is still at the title's end.
  if (!std::getline(in, title) || title != std::string(kTitle) + "\r") return {};
  if (!(in >> speedTag >> speed >> echoTag >> echo) || speedTag != "speed" || echoTag != "echo") return {};
  in >> rest;
  if (!rest.empty() || !IsTableSpeed(speed) || (echo != "yes" && echo != "no")) return {};
  return {speed, echo == "yes" ? LineEcho::Present : LineEcho::Absent};
}

int KeepLine(const std::string& path, const FoundLine& line) {
  // A failed search must not replace a remembered line, and Text would write an unknown echo as
  // "no".
  if (line.Speed == 0 || line.Echo == LineEcho::Unknown) return 0;
  const FoundLine kept = RecallLine(path);
  if (kept.Speed == line.Speed && kept.Echo == line.Echo) return 0;
  return WriteWhole(path, Text(line));
}

std::string LineNotKeptText(const std::string& path, int error) {
  return text::FromUtf8(path) + " не записан: "_cp + text::ErrnoText(error) +
         "; следующий запуск снова будет искать скорость линии"_cp;
}

}  // namespace kvt::link
