// VnTbl (instance vn): the exchange's forty external numbers in four groups
// of ten. Groups 0-2 are the common phonebook (codes 070-079, 080-089,
// 090-099 on screen and in the file), group 3 the alarm numbers (000-009 on
// screen, 001-010 in the file).
//
// Data the editors show: Group[g].Entry[e] (16 characters, digits and
// blanks); ScreenCode(g, e) the label texts.
//
// Record of group g (request 12 + g, write 140 + g): the ten numbers packed
// back to back. Parameter file: section 06 with the group number 1-4.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/number_book.h"
#include "tables/progress.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class VnTbl {
 public:
  static constexpr int kGroups = 4;
  static constexpr int kAlarmGroup = 3;
  static constexpr uint8_t kFirstRequest = link::protocol::kExternalFirst;

  NumberBook Group[kGroups];

  static std::string ScreenCode(int group, int entry);
  // The code of entry 0 of a group in the parameter file.
  static int FileBase(int group);

  void Decode(int group, const uint8_t* answer, int length) { Group[group].Unpack(answer, length, 0); }
  Bytes Encode(int group) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  void PutFile(std::string& out, const StationEnv& env) const;
  // The section of group number ppp (1-4).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);
};

}  // namespace kvt::stnprog
