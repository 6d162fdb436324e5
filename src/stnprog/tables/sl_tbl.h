// SlTbl (instance sl): the trunk lines' restrictions and modes, exit digit,
// line type and dial buffer, and the city number kept only on this PC.
//
// Data the editor shows, rows 0 .. Rows - 1 (at most 6): CityNumber[i]
// (10 characters), BanOutAll, BanOut9, BanOffT27, FaxMode, NoTariffIn
// (0 or 1), ExitDigit[i] (one character, "8" built in), LineType[i] (1-3)
// and DialBuffer[i] (8 characters, blanks kept). Texts are kept blank-padded
// to their width.
//
// Record of line i (request 24 + i, write 152 + i): byte 0 the flags (bits
// 0-4), then, when the software's major version is above 10, the exit digit
// (10 for "0"), the line type - 1 and the dial buffer packed (8 digits at
// most). Parameter file: section 03, one line per trunk line.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "stnprog/tables/param_lines.h"
#include "stnprog/tables/progress.h"
#include "stnprog/tables/record_io.h"
#include "stnprog/tables/station_env.h"

namespace kvt::stnprog {

class SlTbl {
 public:
  // Trunk lines an exchange may have (requests 24-29); working with files
  // only the table shows six.
  static constexpr int kRows = link::protocol::kMaxTrunks;
  static constexpr int kFilesOnlyRows = 6;
  static constexpr int kCityChars = 10;
  static constexpr int kDialChars = 8;
  static constexpr uint8_t kFirstRequest = link::protocol::kTrunkFirst;
  static constexpr const char* kCityFile = "BAZA\\GORNOMSL.KVT";

  SlTbl();

  // Rows shown and transferred: 6 working with files only, the exchange's
  // trunk lines otherwise; set once at start-up.
  int Rows = kFilesOnlyRows;

  std::string CityNumber[kRows];
  int16_t BanOutAll[kRows] = {};
  int16_t BanOut9[kRows] = {};
  int16_t BanOffT27[kRows] = {};
  int16_t FaxMode[kRows] = {};
  int16_t NoTariffIn[kRows] = {};
  char ExitDigit[kRows];
  int16_t LineType[kRows];
  std::string DialBuffer[kRows];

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

 private:
  uint8_t Flags(int i, Version version) const;
};

}  // namespace kvt::stnprog
