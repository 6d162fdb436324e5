// What the virtual exchange says about itself in its identification answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvt::sim {

struct Identity {
  uint8_t Model = 1;
  std::string Version = "12.2";  // "<digits>.<digit>", e.g. 9.5, 12.2
  uint8_t Flags = 0;             // models 2 and 3: also the mask of linked stations
  uint8_t Trunks = 6;
  uint8_t Extensions = 32;
  uint8_t Key = 0x3C;
  uint8_t UnitSeconds = 6;  // sent as is; 0 counts as 6
  uint8_t BytePause = 0;
  uint16_t FactoryNumber = 1234;
  std::string Name;  // CP866; sent after byte 16 with a terminating zero when not empty

  // Seconds of one time unit as the exchange counts them.
  uint8_t EffectiveUnitSeconds() const;
  // Whole part of the version (12 for 12.2) and its numeric value.
  int VersionMajor() const;
  double VersionNumber() const;
};

// Identification bytes 6 and 7 of a version text: the last digit before the
// point in the high nibble of byte 6, the digit after it in the low nibble,
// the digits before the last one in byte 7 read as hexadecimal. False when
// the text is not of the form digits, point, a number 0-15.
bool VersionBytes(const std::string& version, uint8_t& byte6, uint8_t& byte7);

// The plain identification answer for the clock day/units (byte 11 is 0:
// on the line it carries the key).
std::vector<uint8_t> IdentificationData(const Identity& id, uint16_t day, uint16_t units);

}  // namespace kvt::sim
