// NavTbl (instance nav): the seven incoming-call direction tables, t = 0-5
// for trunk lines 1-6 and t = 6 for the intercom. Each has ten rows
// (labelled 1 .. 9, 0), one DirectionRow each, of up to six extension
// numbers; DefaultExtension(t) for the editor's caption.
//
// Record of table t (request 16 + t, write 144 + t): a part a row. A row
// comes back from the exchange as a set: ascending, packed to the left,
// duplicates merged. Parameter file: section 04 with the table number 1-7, a
// line a row, up to the first one holding no extension. What a row holds and
// where the record, the file and the editor keep each of its fields is the
// column list (nav_columns.h): the six cells, the extensions of one mask of
// four bytes, "RR C1 C2 ..." in the file.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/nav_columns.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class NavTbl {
 public:
  static constexpr int kTables = link::protocol::kDirectionTables;
  static constexpr int kRows = link::protocol::kDirectionRows;
  static constexpr int kCols = DirectionRow::kCells;
  static constexpr int kIntercom = 6;
  static constexpr uint8_t kFirstRequest = link::protocol::kDirectionFirst;

  DirectionRow Row[kTables][kRows];
  // The columns the tables are read, written, edited and compared by.
  std::span<const DirectionColumn> Columns = DirectionColumns();

  int16_t& Cell(int t, int r, int j) { return Row[t][r].Cell[j]; }
  int16_t Cell(int t, int r, int j) const { return Row[t][r].Cell[j]; }
  static const char* RowLabel(int r);
  static int DefaultExtension(int t);

  // A non-empty answer replaces every row of table t with the extensions of
  // its masks below `extensions`, as many as the mask's columns; an empty
  // one changes nothing.
  void Decode(int t, const uint8_t* answer, int length, int extensions, Version version);
  Bytes Encode(int t, Version version) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  // Tables 1 .. Trunks, then the intercom's when there is one.
  void PutFile(std::string& out, const StationEnv& env) const;
  // The section of table number ppp (1-7).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);
};

}  // namespace kvt::stnprog
