/*
 * Walks the table list from first to last for reading or writing, handing each table the same
 * link, environment and progress, and sums up the outcomes in one result.
 */
#include "tables/station_transfer.h"

#include <algorithm>

#include "tables/table_list.h"

namespace kvt::stnprog {

StationEnv LinkEnv(const link::StationLink& link, double verNum, int verMajor) {
  StationEnv e;
  // A link that tells more trunk lines than SlTbl has rows is cut to kRows, so loops over
  // env.Trunks stay within the table.
  e.Trunks = std::min<int>(link.Trunks, SlTbl::kRows);
  e.Extensions = std::min<int>(link.Extensions, AlTbl::kRecords);
  e.Intercom = (link.StationFlags & 1) != 0;
  e.Model = link.Model;
  e.Version = link.Version;
  e.VerNum = verNum;
  e.VerMajor = verMajor;
  return e;
}

int ReadStationTables(link::StationLink& link, Tables& tables, const StationEnv& env, Progress& progress,
                      const std::function<void(int)>& beforeTable) {
  for (int table = 0; table < kTableCount; ++table) {
    if (beforeTable) beforeTable(table);
    if (!kTableList[table].GetStation(tables, link, env, progress)) return table;
  }
  return -1;
}

bool WriteStationTables(link::StationLink& link, Tables& tables, const StationEnv& env, Progress& progress,
                        bool stopAtFailure, const std::function<void(int)>& beforeTable,
                        const std::function<void(int, bool)>& written) {
  bool all = true;
  for (int table = 0; table < kTableCount; ++table) {
    if (beforeTable) beforeTable(table);
    const bool ok = kTableList[table].PutStation(tables, link, env, progress);
    if (written) written(table, ok);
    // Once a table has failed this stays false, even when later ones are written.
    all &= ok;
    // Comes after written, so the caller hears of the failing table too. RowBeyondSlot is asked
    // only once something has failed.
    if (!all && (stopAtFailure || tables.vr.RowBeyondSlot() >= 0)) break;
  }
  return all;
}

}  // namespace kvt::stnprog
