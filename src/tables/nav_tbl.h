// NavTbl (instance nav): the seven incoming-call direction tables, t = 0-5
// for trunk lines 1-6 and t = 6 for the intercom. Each has ten rows
// (labelled 1 .. 9, 0) of up to six extension numbers.
//
// Data the editor shows for table t: Cell(t, r, j), row r = 0-9, column
// j = 0-5, stored at Cells[t][r + 10 * j] (0 empty, else 20 .. 19 +
// Extensions); RowLabel(r); DefaultExtension(t) for the caption.
//
// Record of table t (request 16 + t, write 144 + t): ten extension masks of
// four bytes. A row comes back from the exchange as a set: ascending,
// packed to the left, duplicates merged. Parameter file: section 04 with the
// table number 1-7, rows up to the first one holding no extension.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class NavTbl {
 public:
  static constexpr int kTables = 7;
  static constexpr int kRows = 10;
  static constexpr int kCols = 6;
  static constexpr int kIntercom = 6;
  static constexpr int kRecordBytes = link::protocol::kDirectionBytes;
  static constexpr uint8_t kFirstRequest = link::protocol::kDirectionFirst;

  int16_t Cells[kTables][kRows * kCols] = {};

  int16_t& Cell(int t, int r, int j) { return Cells[t][r + kRows * j]; }
  int16_t Cell(int t, int r, int j) const { return Cells[t][r + kRows * j]; }
  static const char* RowLabel(int r);
  static int DefaultExtension(int t);

  // A non-empty answer replaces every row of table t with the extensions of
  // its mask below `extensions`, at most six; an empty one changes nothing.
  void Decode(int t, const uint8_t* answer, int length, int extensions);
  Bytes Encode(int t) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  // Tables 1 .. Trunks, then the intercom's when there is one.
  void PutFile(std::string& out, const StationEnv& env) const;
  // The section of table number ppp (1-7).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

 private:
  bool RowHoldsExtension(int t, int r, int extensions) const;
  int FileCell(int t, int r, int j, int extensions) const;
};

}  // namespace kvt::stnprog
