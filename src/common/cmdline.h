// One options record for the union of the options of all three programs, and
// the one parser that fills it.
#pragma once

#include <cstdint>

namespace kvt::common {

class ErrReport;

enum GivenBits : uint16_t {
  GIVEN_DIALOG = 1,
  GIVEN_OUTNAME = 2,
  GIVEN_INNAME = 4,
  GIVEN_PORT = 8,
};

struct CmdLineOpts {
  static constexpr int kNameChars = 39;

  int16_t OptA = 0;
  int16_t OptB = 0;
  int16_t OptD = 0;
  int16_t OptE = 0;
  int16_t OptF = 0;
  int16_t OptI = 0;
  int16_t OptN = -1;
  int16_t OptO = 0;
  int16_t OptQ = 0;
  int16_t OptR = 2;
  int16_t OptS = 0;
  int16_t OptT = 0;
  int16_t OptW = 0;
  uint16_t Given = 0;
  char InName[41] = {};
  char OutName[41] = {};
  uint8_t PortIndex = 0;
  uint8_t Retries = 0;
  uint8_t Irq = 255;
  uint16_t Speed = 0;
};

// argv texts are CP866 (the programs convert their arguments at start).
// Returns 1 when the error code is 0 after parsing, else 0.
int16_t ParseCmdLine(CmdLineOpts& opts, int argc, const char* const* argv, ErrReport& err);

}  // namespace kvt::common
