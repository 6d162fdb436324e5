// The identification answer from arbitrary line bytes, through the whole
// station link (echo removal, frame, key, fields) on a port that replays them.
#include <memory>

#include "link/port.h"
#include "link/station_link.h"

namespace {

class ReplayPort final : public kvt::link::Port {
 public:
  ReplayPort(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool WriteByte(uint8_t) override { return true; }
  int ReadByte(int) override { return pos_ < size_ ? data_[pos_++] : -1; }
  bool SetSpeed(uint32_t) override { return true; }
  void SetModemLines(bool) override {}
  void Flush() override {}
  void SaveState() override {}
  void RestoreState() override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t portIndex, retries, irq;
  uint16_t speed;
  kvt::link::StationLink link(portIndex, retries, irq, speed);
  speed = 9600;  // no speed search: its fallback pauses
  link.UsePort(std::make_unique<ReplayPort>(data, size));
  const int n = link.Identify();
  if (n < -1 || n > 255) __builtin_trap();
  if (n >= 0 && (link.Version.size() > 5 || link.UnitSeconds == 0)) __builtin_trap();
  if (n >= 0) link.FetchCallRecord(true);
  return 0;
}
