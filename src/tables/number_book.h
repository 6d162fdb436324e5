// Ten telephone numbers of 16 characters, as a personal phonebook holds
// them. An entry is its number's text alone, described by the same columns
// as an external number (number_columns.h): packed back to back in a record,
// and written to the parameter file one line "CCC number" per non-blank
// entry, the code being the entry index plus a base.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/protocol.h"
#include "tables/number_columns.h"
#include "tables/param_lines.h"
#include "tables/record_io.h"

namespace kvt::stnprog {

using BookColumn = NumberColumn<std::string>;

// A phonebook's columns, those of its editor's grid in its order: the
// entry's code and its number.
std::span<const BookColumn> PhonebookColumns();

struct NumberBook {
  static constexpr int kEntries = link::protocol::kNumbersInGroup;
  static constexpr int kDigits = link::protocol::kNumberDigits;

  NumberBook();
  std::string Entry[kEntries];  // blank-padded to 16

  // Each goes by the book's columns (PhonebookColumns() or a table's own).
  bool Empty(std::span<const BookColumn> columns) const;
  // Unpacks the ten entries from answer[at..length); returns the position
  // after the last byte taken.
  int Unpack(std::span<const BookColumn> columns, const uint8_t* answer, int length, int at);
  // Appends the ten entries packed.
  void Pack(std::span<const BookColumn> columns, Bytes& data) const;

  // The section "% tt ppp" with a line per non-blank entry; nothing at all
  // for an empty book.
  void PutFile(std::span<const BookColumn> columns, std::string& out, int tt, int ppp, int base) const;
  // Lines until the next section or the end. A line longer than its code
  // puts its texts into entry (code - base); an index outside 0-9 or a text
  // longer than the line's last column is malformed.
  int GetFile(std::span<const BookColumn> columns, LineReader& in, int base);
};

}  // namespace kvt::stnprog
