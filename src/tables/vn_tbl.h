// VnTbl (instance vn): the exchange's forty external numbers in four groups
// of ten. Groups 0-2 are the common phonebook (codes 070-079, 080-089,
// 090-099 on screen and in the file), group 3 the alarm numbers (000-009 on
// screen, 001-010 in the file).
//
// Each entry is one ExternalNumber; what it holds and where a group's record
// (request 12 + g, write 140 + g), the parameter file (section 06 with the
// group number 1-4, a line per entry in use) and the editors keep each of
// its fields is the column list (vn_columns.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/station_env.h"
#include "tables/vn_columns.h"

namespace kvt::stnprog {

// Ten external numbers, one record of the exchange.
struct ExternalGroup {
  static constexpr int kEntries = link::protocol::kNumbersInGroup;
  ExternalNumber Entry[kEntries];
};

class VnTbl {
 public:
  static constexpr int kGroups = link::protocol::kExternalGroups;
  static constexpr int kAlarmGroup = 3;
  static constexpr uint8_t kFirstRequest = link::protocol::kExternalFirst;

  ExternalGroup Group[kGroups];
  // The columns the table is read, written, edited and compared by.
  std::span<const ExternalColumn> Columns = ExternalColumns();

  static std::string ScreenCode(int group, int entry);
  // The code of entry 0 of a group in the parameter file.
  static int FileBase(int group);

  // The record of a group; each entry's numbers are taken up to their end.
  void Decode(int group, const uint8_t* answer, int length, Version version);
  Bytes Encode(int group, Version version) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  // A section per group with an entry in use, none for an empty group.
  void PutFile(std::string& out, const StationEnv& env) const;
  // The section of group number ppp (1-4): lines until the next section or
  // the end. A line longer than its code puts its texts into entry (code -
  // base); an entry outside 0-9 or a text longer than the line's last column
  // is malformed.
  int GetFile(LineReader& in, const StationEnv& env, int ppp);
};

}  // namespace kvt::stnprog
