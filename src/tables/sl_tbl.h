// SlTbl (instance sl): the trunk lines' restrictions and modes, exit digit,
// line type and dial buffer, and the city number kept only on this PC.
//
// Rows 0 .. Rows - 1 (at most 6) are shown and transferred, one TrunkLine
// each; what a row holds and where the record, the parameter file (section
// 03, one line per trunk line) and the editor keep each of its fields is the
// column list (sl_columns.h).
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/sl_columns.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class SlTbl {
 public:
  // Trunk lines an exchange may have (requests 24-29); working with files
  // only the table shows six.
  static constexpr int kRows = link::protocol::kMaxTrunks;
  static constexpr int kFilesOnlyRows = 6;
  static constexpr int kCityChars = TrunkLine::kCityChars;
  static constexpr int kDialChars = TrunkLine::kDialChars;
  static constexpr uint8_t kFirstRequest = link::protocol::kTrunkFirst;
  static constexpr const char* kCityFile = "BAZA\\GORNOMSL.KVT";

  // Rows shown and transferred: 6 working with files only, the exchange's
  // trunk lines otherwise; set once at start-up.
  int Rows = kFilesOnlyRows;

  TrunkLine Line[kRows];
  // The columns the table is read, written, edited and compared by.
  std::span<const TrunkColumn> Columns = TrunkColumns();

  // The record of line i; an empty answer leaves the row as it was.
  void Decode(int i, const uint8_t* answer, int length, Version version);
  Bytes Encode(int i, Version version) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  void PutFile(std::string& out, const StationEnv& env) const;
  // Section 03 (part 0 only).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

  // The city numbers' file (DOS name), line k the number of trunk line k + 1.
  // Loading takes up to six lines into the rows from the first (control
  // characters skipped, the first 10 characters of a longer line); a missing
  // file leaves the rows. Saving replaces the file as a whole with the six
  // rows; false when it cannot be written (the old file is kept).
  void LoadCityNumbers(const std::string& dosName);
  bool SaveCityNumbers(const std::string& dosName) const;
};

}  // namespace kvt::stnprog
