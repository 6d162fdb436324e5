/*
 * Builds the tables' view of the exchange from the link and reads the tables through kTableList,
 * stopping at the first failure.
 */
#include "stnprog/tables/station_read.h"

#include <algorithm>

#include "stnprog/tables/table_list.h"

namespace kvt::stnprog {

StationEnv LinkEnv(const link::StationLink& link, double verNum, int verMajor) {
  StationEnv e;
  // The cap keeps row loops inside the tables' arrays: 10 trunk lines reported by the link become
  // 8.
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
    // The returned index also selects the failed table's texts in kTableList.
    if (!kTableList[table].GetStation(tables, link, env, progress)) return table;
  }
  return -1;
}

}  // namespace kvt::stnprog
