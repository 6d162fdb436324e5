// PraTbl (instance pra): call forwarding. Row k is extension 20 + k, one
// Forwarding record: its Target is the extension its calls go to (itself: no
// forwarding).
//
// Rows 0..31; only the first Extensions rows belong to the exchange: they are
// transferred and written to the file. The record (request 10, write 138)
// holds a part a row, the parameter file (section 02) a line a row; what a
// row holds and where the record, the file and the editor keep each of its
// fields is the column list (pra_columns.h): the number, constant, and the
// target, an extension 20 .. 19 + Extensions, as its index plus 1 in the
// record and "NN TT" in the file.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/pra_columns.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class PraTbl {
 public:
  static constexpr int kRows = 32;
  static constexpr uint8_t kRequest = link::protocol::kForwarding;

  PraTbl();

  Forwarding Row[kRows];
  // The columns the table is read, written, edited and compared by.
  std::span<const ForwardingColumn> Columns = ForwardingColumns();

  // Row k's part of the answer (k < 32), when the answer holds it, sets the
  // row; a byte that names no extension (0, or above 32) leaves the row
  // forwarding to itself.
  void Decode(const uint8_t* answer, int length, Version version);
  Bytes Encode(int extensions, Version version) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  void PutFile(std::string& out, const StationEnv& env) const;
  // Section 02 (part 0 only).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

  // The first extension (20 + k) whose forwarding chain, followed for at
  // most `extensions` steps, does not end at an extension that keeps its
  // calls; 0 when every chain ends. A target outside 20-51 ends a chain.
  int LoopAt(int extensions) const;
};

}  // namespace kvt::stnprog
