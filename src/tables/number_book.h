// Ten telephone numbers of 16 characters, as a personal phonebook holds
// them: packed back to back in a record, and
// written to the parameter file one line "CCC number" per non-blank entry,
// the code being the entry index plus a base.
#pragma once

#include <cstdint>
#include <string>

#include "tables/param_lines.h"
#include "tables/record_io.h"

namespace kvt::stnprog {

struct NumberBook {
  static constexpr int kEntries = 10;
  static constexpr int kDigits = 16;

  NumberBook();
  std::string Entry[kEntries];  // blank-padded to 16

  bool Empty() const;
  // Unpacks the ten numbers from answer[at..length); returns the position
  // after the last byte taken.
  int Unpack(const uint8_t* answer, int length, int at);
  // Appends the ten numbers packed.
  void Pack(Bytes& data) const;

  // The section "% tt ppp" with a line per non-blank entry; nothing at all
  // for an empty book.
  void PutFile(std::string& out, int tt, int ppp, int base) const;
  // Lines until the next section or the end. A line with more than 4
  // characters puts its text from column 4 into entry (code - base); an
  // index outside 0-9 or a text longer than 16 characters is malformed.
  int GetFile(LineReader& in, int base);
};

}  // namespace kvt::stnprog
