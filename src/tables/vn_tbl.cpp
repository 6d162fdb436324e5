#include "tables/vn_tbl.h"

#include "common/format.h"

namespace kvt::stnprog {

std::string VnTbl::ScreenCode(int group, int entry) {
  return common::Format("%03i", group == kAlarmGroup ? entry : 70 + 10 * group + entry);
}

int VnTbl::FileBase(int group) { return group == kAlarmGroup ? 1 : 70 + 10 * group; }

Bytes VnTbl::Encode(int group) const {
  Bytes data;
  Group[group].Pack(data);
  return data;
}

bool VnTbl::GetStation(link::StationLink& link, const StationEnv&, Progress& progress) {
  return ReadRecords(
      link, progress, kGroups, kFirstRequest, [](int g) { return g + 1; },
      [this](int g, const uint8_t* answer, int n) { Decode(g, answer, n); });
}

bool VnTbl::PutStation(link::StationLink& link, const StationEnv&, Progress& progress) {
  return WriteRecords(
      link, progress, kGroups, kFirstRequest, [](int g) { return g + 1; }, [this](int g) { return Encode(g); });
}

void VnTbl::PutFile(std::string& out, const StationEnv&) const {
  for (int g = 0; g < kGroups; ++g) Group[g].PutFile(out, 6, g + 1, FileBase(g));
}

int VnTbl::GetFile(LineReader& in, const StationEnv&, int ppp) {
  if (ppp < 1 || ppp > kGroups) return kMalformed;
  return Group[ppp - 1].GetFile(in, FileBase(ppp - 1));
}

}  // namespace kvt::stnprog
