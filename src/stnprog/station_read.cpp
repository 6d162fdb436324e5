/*
 * Reads the six tables from the exchange in a fixed order and builds the description of the
 * exchange that some of them need for reading. A table is known by its index throughout: the same
 * number selects the read call, is passed to beforeTable, is returned on failure and finds the
 * place name for the error.
 */
#include "stnprog/station_read.h"

#include <algorithm>

namespace kvt::stnprog {

namespace {

// Must keep the order of the cases in GetTable, or an error would name the wrong table.
const char* const kReadPlaces[kTableCount] = {"vr.GetStation",  "pra.GetStation", "sl.GetStation",
                                              "nav.GetStation", "al.GetStation",  "vn.GetStation"};

bool GetTable(link::StationLink& link, Tables& t, const StationEnv& env, Progress& progress, int table) {
  switch (table) {
    case 0: return t.vr.GetStation(link, progress);
    case 1: return t.pra.GetStation(link, progress);
    case 2: return t.sl.GetStation(link, env, progress);
    case 3: return t.nav.GetStation(link, env, progress);
    case 4: return t.al.GetStation(link, env, progress);
    default: return t.vn.GetStation(link, progress);
  }
}

}  // namespace

StationEnv LinkEnv(const link::StationLink& link, double verNum, int verMajor) {
  StationEnv e;
  // Counts are capped at the rows the tables have, so code that loops up to them stays inside the
  // arrays.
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
    // Tables before the failed one already hold the new data; later ones are left untouched.
    if (!GetTable(link, tables, env, progress, table)) return table;
  }
  return -1;
}

// Takes only an index from 0 to kTableCount - 1, so the -1 that means success must not be passed.
const char* ReadPlace(int table) { return kReadPlaces[table]; }

}  // namespace kvt::stnprog
