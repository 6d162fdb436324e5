// LoopbackPort: a Port wired straight to a SimCore in the same process, for
// tests of the link without a line. The exchange answers at once, so a read
// that finds nothing waiting times out at once too. It records what the link
// did to the port, for checks of the modem lines around each byte.
#pragma once

#include <cstdint>
#include <string>

#include "link/port.h"
#include "sim/sim_core.h"

namespace kvt::sim {

class LoopbackPort final : public link::Port {
 public:
  explicit LoopbackPort(SimCore& core, std::string* trace = nullptr) : core_(core), trace_(trace) {}

  bool WriteByte(uint8_t byte) override;
  int ReadByte(int timeoutMs) override;
  bool SetSpeed(uint32_t bitsPerSecond) override;
  void SetModemLines(bool on) override;
  bool LineGone() const override { return core_.Vanished(); }
  void Flush() override;
  void SaveState() override;
  void RestoreState() override;

 private:
  void Note(const std::string& event);

  SimCore& core_;
  std::string* trace_;  // "save speed=9600 flush lines=on lines=off W01 lines=on ... restore"
  uint32_t speed_ = 0;
};

}  // namespace kvt::sim
