// Random contents for the programmable tables, so that a test can put an
// exchange in any state its records can describe and see what of it comes
// back: every record of the exchange's size and version gets values drawn
// over the whole space its layout carries (link/protocol.h), not only the
// editors' ranges. The same seed gives the same tables for the same identity.
#pragma once

#include <cstdint>

#include "sim/identity.h"
#include "sim/station_tables.h"

namespace kvt::sim {

// Replaces every table record (timer steps and values, forwarding, external
// numbers, direction tables, the identity's trunk lines and extensions):
//   timer steps   step lengths 0-4095 (0 now and then), defaults 0-15; unused slots 0
//   timer values  any 16-bit word, often a whole number of steps; unused slots too
//   forwarding    a byte per extension, mostly 1-32, now and then one that names none
//   numbers       ten numbers of 0-16 digits each, packed back to back; now and
//                 then a number with codes 11-15 among its digits
//   direction     ten masks each: empty, up to six of the exchange's extensions, or any bits
//   trunk lines   flags (bits 0-2, and 3-4 above version 10), exit digit 0-10, line
//                 type 0-2, each now and then any byte; a dial buffer of 0-8 digits
//   extensions    every used settings bit (now and then every bit), a priority 0-255,
//                 ten phonebook numbers and, above version 12.1, a direct-call
//                 number of 0-2 digits
void RandomTables(StationTables& tables, const Identity& id, uint32_t seed);

}  // namespace kvt::sim
