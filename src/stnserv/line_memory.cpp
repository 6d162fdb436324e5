#include "stnserv/line_memory.h"

#include <fstream>
#include <sstream>

#include "common/atomic_file.h"
#include "link/line_speed.h"

namespace kvt::stnserv {

namespace {

constexpr const char* kTitle = "stnserv line 1";

std::string Text(const link::FoundLine& line) {
  std::ostringstream text;
  text << kTitle << "\r\nspeed " << line.Speed << "\r\necho " << (line.Echo == link::LineEcho::Present ? "yes" : "no")
       << "\r\n";
  return text.str();
}

}  // namespace

std::string LineMemoryPath(int portIndex) { return "COM" + std::to_string(portIndex + 1) + ".stnserv-line"; }

link::FoundLine RecallLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string title, speedTag, echoTag, echo, rest;
  uint32_t speed = 0;
  if (!std::getline(in, title) || title != std::string(kTitle) + "\r") return {};
  if (!(in >> speedTag >> speed >> echoTag >> echo) || speedTag != "speed" || echoTag != "echo") return {};
  in >> rest;
  if (!rest.empty() || !link::IsTableSpeed(speed) || (echo != "yes" && echo != "no")) return {};
  return {speed, echo == "yes" ? link::LineEcho::Present : link::LineEcho::Absent};
}

void KeepLine(const std::string& path, const link::FoundLine& line) {
  if (line.Speed == 0 || line.Echo == link::LineEcho::Unknown) return;
  const link::FoundLine kept = RecallLine(path);
  if (kept.Speed == line.Speed && kept.Echo == line.Echo) return;
  const std::string data = Text(line);
  common::AtomicFile file(path);
  if (file.Open() && file.Write(data.data(), data.size())) file.Commit();
}

}  // namespace kvt::stnserv
