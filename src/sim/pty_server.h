// PtyServer: serves a SimCore on a pseudo-terminal. The PC side opens the
// slave like a serial device; bytes it writes go to the core with the line
// speed it set on the slave, and what the core answers goes back paced at
// that speed, 10 bits a byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sim/sim_core.h"

namespace kvt::sim {

class PtyServer {
 public:
  explicit PtyServer(SimCore& core) : core_(core) {}
  ~PtyServer() { Close(); }
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Opens the pseudo-terminal; its slave starts raw at the core's speed.
  bool Open();
  const std::string& SlavePath() const { return slavePath_; }
  // While a run is in progress, looks at the line without ever sleeping:
  // each byte is taken the moment it arrives and sent the moment it is due,
  // whatever the scheduler's wake-ups, at the cost of a processor kept busy
  // (steadier figures for a benchmark that gives the exchange a core).
  void Spin(bool on) { spin_ = on; }

  // Serves until stopFd becomes readable or the exchange vanishes (then the
  // pseudo-terminal is closed at once). whenQuiet runs once the line has
  // been quiet for a moment after bytes came in (nothing received, nothing
  // left to send), so that work done there never delays an answer or an
  // echo. Returns true when the exchange vanished.
  bool Run(int stopFd, const std::function<void()>& whenQuiet);

  void Close();

 private:
  uint32_t LineSpeed() const;
  void SendDue(int64_t nowUs);

  SimCore& core_;
  int master_ = -1;
  int slave_ = -1;  // held open so the line survives the PC closing it
  std::string slavePath_;
  int64_t nextDueUs_ = 0;
  int64_t lastByteUs_ = 0;  // when a byte last came in or went out
  bool spin_ = false;
};

}  // namespace kvt::sim
