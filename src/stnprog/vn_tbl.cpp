/*
 * Transfers the external numbers as one record per group and shows the group number, from 1, as
 * progress. Reading gives up at the first failed record, while writing carries on past a refused
 * one and stops early only when the exchange is silent.
 */
#include "stnprog/vn_tbl.h"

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

bool VnTbl::GetStation(link::StationLink& link, ZagTbl& progress) {
  for (int g = 0; g < kGroups; ++g) {
    progress.Counter(g + 1, false);
    const int n = ReadRecord(link, static_cast<uint8_t>(kFirstRequest + g));
    // Groups decoded before the failure keep their newly read numbers.
    if (n < 0) {
      progress.EndMark(true);
      return false;
    }
    Decode(g, link.Buffer(), n);
  }
  progress.EndMark(false);
  return true;
}

void VnTbl::PutStation(link::StationLink& link, ZagTbl& progress, bool& failed) {
  bool any = false;
  for (int g = 0; g < kGroups; ++g) {
    const WriteResult r = WriteRecord(link, static_cast<uint8_t>(kFirstRequest + g), Encode(g));
    // Shown after the write, unlike in GetStation, because the counter also carries this group's
    // result.
    progress.Counter(g + 1, r != WriteResult::Taken);
    any |= r != WriteResult::Taken;
    if (r == WriteResult::Silent) break;
  }
  // Sets the caller's flag but does not clear it, so an earlier failure survives.
  if (any) failed = true;
  progress.EndMark(any);
}

void VnTbl::PutFile(std::string& out) const {
  for (int g = 0; g < kGroups; ++g) Group[g].PutFile(out, 6, g + 1, FileBase(g));
}

int VnTbl::GetFile(LineReader& in, int number) {
  // Rejects numbers that would index outside Group, since number - 1 selects the group.
  if (number < 1 || number > kGroups) return Malformed;
  return Group[number - 1].GetFile(in, FileBase(number - 1));
}

}  // namespace kvt::stnprog
