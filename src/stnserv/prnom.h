// The program-number list "Prnom.tmp": for every entry of each linked
// station's number table, its hardware number and the program number stored.
#pragma once

#include <cstdint>
#include <string>

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

inline constexpr const char* kPrnomFile = "Prnom.tmp";

// Hardware number of entry j of linked station k (0-2).
int HardwareNumber(int station, int entry);

// One line of the list (without its line end).
std::string PrnomLine(int station, int entry, uint16_t programNumber);

// Reads the number table of every station of StationMask from the exchange
// and writes the list anew; the old list is replaced only by a complete new
// one. Failures: code 31 or 34 (detail "Prnom.tmp"), code 4 (no detail);
// false then, and an old list stays as it was.
bool WritePrnomList(Stnserv& s);

}  // namespace kvt::stnserv
