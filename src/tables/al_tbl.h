// AlTbl (instance al): the settings, priority, direct-call number and
// personal phonebook of each of the 32 extensions (record k is extension
// 20 + k; the first Extensions belong to the exchange).
//
// Data the editors show, per record Ext[k]:
//   Settings[0..19]  the yes/no settings, "1 " set, "  " not set
//                    (SettingText(row) names them)
//   Settings[20]     Priority, a number of up to two digits, left-aligned, or
//                    blank (two characters)
//   Settings[21]     the direct-call number as edited
//   Settings[22]     no data: the row that opens the phonebook
//   Phonebook        ten numbers of 16 characters
//   DirectCall       the direct-call number as transferred and saved
// Reading sets DirectCall and Settings[21] alike; an accepted settings edit
// copies Settings[21] into DirectCall.
//
// Record of extension k (request 32 + k, write 160 + k): the settings mask
// (32 bits, BitRow() maps bits to rows), the priority byte, the phonebook
// packed back to back and, from version 12.2 on, the direct-call number.
// Parameter file: section 05 000 with a line per extension, and a section
// 05 with the extension number for each phonebook that holds a number.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/number_book.h"
#include "tables/progress.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class AlTbl {
 public:
  static constexpr int kRecords = 32;
  static constexpr int kSettingRows = 23;
  static constexpr int kFlagRows = 20;
  static constexpr int kPriorityRow = 20;
  static constexpr int kDirectCallRow = 21;
  static constexpr int kPhonebookRow = 22;
  static constexpr uint8_t kFirstRequest = link::protocol::kExtensionFirst;

  struct Ext {
    Ext();
    std::string Settings[kSettingRows];  // two characters each
    NumberBook Phonebook;
    std::string DirectCall;  // two characters
  };

  Ext Rec[kRecords];

  static const char* SettingText(int row);
  // The setting row of mask bit b, or -1 for an unused bit.
  static int BitRow(int bit);
  // Settings that a parameter file sets only for versions above 10.
  static bool FromEleven(int bit);

  void Decode(int k, const uint8_t* answer, int length);
  Bytes Encode(int k, Version version) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  // The settings section; the phonebooks' sections come after every
  // table's own.
  void PutFile(std::string& out, const StationEnv& env) const;
  void PutLateFile(std::string& out, const StationEnv& env) const;
  // Section 05 with parameter `ppp`: 0 the settings, else the phonebook of
  // extension ppp (20 .. 19 + Extensions, anything else is malformed).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

 private:
  std::string SettingsLine(int k, const StationEnv& env) const;
  int GetSettings(LineReader& in, const StationEnv& env);
};

}  // namespace kvt::stnprog
