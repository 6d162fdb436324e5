/*
 * Moves the four groups of external numbers between memory, the exchange and the parameter file.
 * Station transfers go group by group through Decode or Encode, file transfers through the shared
 * entry helpers, and both pass the columns carried by the version in env.Taken().
 */
#include "tables/vn_tbl.h"

#include "common/format.h"

namespace kvt::stnprog {

std::string VnTbl::ScreenCode(int group, int entry) {
  // Entry 5 of group 1 gives 70 + 10 + 5, shown as 085; entry 5 of the alarm group gives 005.
  return common::Format("%03i", group == kAlarmGroup ? entry : 70 + 10 * group + entry);
}

// Alarm codes start at 1 here, so alarm entry 5 is 006 in the file.
int VnTbl::FileBase(int group) { return group == kAlarmGroup ? 1 : 70 + 10 * group; }

void VnTbl::Decode(int group, const uint8_t* answer, int length, Version version) {
  UnpackEntries(Columns, answer, length, 0, std::span<ExternalNumber>(Group[group].Entry), CarriedIn(version));
}

Bytes VnTbl::Encode(int group, Version version) const {
  Bytes data;
  PackEntries(Columns, std::span<const ExternalNumber>(Group[group].Entry), CarriedIn(version), data);
  return data;
}

bool VnTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, kGroups, kFirstRequest, [](int g) { return g + 1; },
      [this, &env](int g, const uint8_t* answer, int n) { Decode(g, answer, n, env.Taken()); });
}

bool VnTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(
      link, progress, kGroups, kFirstRequest, [](int g) { return g + 1; },
      [this, &env](int g) { return Encode(g, env.Taken()); });
}

void VnTbl::PutFile(std::string& out, const StationEnv& env) const {
  for (int g = 0; g < kGroups; ++g)
    PutEntries(out, 6, g + 1, FileBase(g), Columns, std::span<const ExternalNumber>(Group[g].Entry),
               CarriedIn(env.Taken()));
}

int VnTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  // ppp counts from 1 and Group from 0, so the range is checked before ppp - 1 is used as an
  // index.
  if (ppp < 1 || ppp > kGroups) return kMalformed;
  return GetEntries(in, FileBase(ppp - 1), Columns, std::span<ExternalNumber>(Group[ppp - 1].Entry),
                    CarriedIn(env.Taken()));
}

}  // namespace kvt::stnprog
