/*
 * Passes each written byte straight into the core and hands back what the core queued, noting port
 * calls in the optional trace. The current speed travels with every byte, so SetSpeed has to come
 * before writing.
 */
#include "sim/loopback_port.h"

#include <cstdio>

#include "clock/clock.h"

namespace kvt::sim {

void LoopbackPort::Note(const std::string& event) {
  if (!trace_) return;
  if (!trace_->empty()) *trace_ += ' ';
  *trace_ += event;
}

bool LoopbackPort::WriteByte(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "W%02X", byte);
  Note(text);
  // The byte is already in the trace here, so a refused write shows up there too.
  if (core_.Vanished()) return false;
  core_.Receive(byte, speed_, clock::NowUs());
  return true;
}

int LoopbackPort::ReadByte(int) {
  auto& out = core_.Output();
  if (out.empty()) return -1;
  const uint8_t b = out.front();
  out.pop_front();
  return b;
}

bool LoopbackPort::SetSpeed(uint32_t bitsPerSecond) {
  if (bitsPerSecond == 0) return false;
  speed_ = bitsPerSecond;
  Note("speed=" + std::to_string(bitsPerSecond));
  return true;
}

void LoopbackPort::SetModemLines(bool on) { Note(on ? "lines=on" : "lines=off"); }

void LoopbackPort::Flush() {
  // Drops unread echoes and answers alike.
  core_.Output().clear();
  Note("flush");
}

void LoopbackPort::SaveState() { Note("save"); }

void LoopbackPort::RestoreState() { Note("restore"); }

}  // namespace kvt::sim
