// What the tests of stncalls share: the program and the call generator as
// processes in a test's folder, and a look into an SQLite store.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace kvt::stncalls {

using kvt::testing::Bin;
using kvt::testing::RunOptions;
using kvt::testing::RunResult;
using kvt::testing::Slurp;
using kvt::testing::Spit;
using kvt::testing::TempDir;
using Strings = std::vector<std::string>;

inline RunResult Stncalls(const std::string& dir, const Strings& args, RunOptions o = {}) {
  o.cwd = dir;
  return kvt::testing::Run(Bin("stncalls"), args, o);
}

// Appends generated calls in the form of stnserv's output kind (1 database,
// 2 listing, 3 import text).
inline bool Generate(const std::string& file, int kind, int model, int stations, int count, int seed, int days = 3) {
  return kvt::testing::Run(Bin("calls_gen"), {std::to_string(kind), std::to_string(model), std::to_string(stations),
                                              std::to_string(count), std::to_string(seed), std::to_string(days), file})
             .status == 0;
}

// A virtual exchange holding `records` generated calls (model 1), started
// for a download; Slave() is its line.
inline bool StartExchange(kvt::testing::Stnsim& sim, int records, int seed) {
  return sim.Start({"--records", std::to_string(records), "--seed", std::to_string(seed)});
}

// stnserv /n:1 /b:KIND in the folder, on the exchange's line.
inline RunOptions ServOn(const std::string& dir, const kvt::testing::Stnsim& sim) {
  RunOptions o;
  o.cwd = dir;
  o.env = {{"KVT_COM1", sim.Slave()}};
  return o;
}

// One whole download of a fresh exchange's calls into the folder's
// kvt_dat.txt (kind 2 the listing, 3 the import text); its exit status.
inline int Download(const std::string& dir, int kind, int records, int seed) {
  kvt::testing::Stnsim sim;
  if (!StartExchange(sim, records, seed)) return -1;
  const int status =
      kvt::testing::Run(kvt::testing::HurriedBin("stnserv"), {"/n:1", "/b:" + std::to_string(kind)}, ServOn(dir, sim))
          .status;
  sim.Stop();
  return status;
}

// The lines of a CR LF file, each with its line end.
inline Strings LinesOf(const std::string& path) {
  Strings lines;
  const std::string all = Slurp(path);
  for (std::size_t at = 0; at < all.size();) {
    std::size_t nl = all.find('\n', at);
    if (nl == std::string::npos) nl = all.size() - 1;
    lines.push_back(all.substr(at, nl + 1 - at));
    at = nl + 1;
  }
  return lines;
}

// Runs stncalls with each argument list at the same time; their exit
// statuses, with standard error after a failure.
inline std::vector<int> AllAtOnce(const std::string& dir, const std::vector<Strings>& runs) {
  std::vector<kvt::testing::Child> children(runs.size());
  RunOptions o;
  o.cwd = dir;
  for (std::size_t i = 0; i < runs.size(); ++i) children[i].Start(Bin("stncalls"), runs[i], o);
  std::vector<int> statuses;
  for (auto& c : children) {
    statuses.push_back(c.Wait(120000));
    if (statuses.back() != 0) ADD_FAILURE() << c.Err();
  }
  return statuses;
}

// One figure from an SQLite store (-1 when the query fails).
inline long long Figure(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  long long value = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return value;
}

// Calls in the store, and calls whose fields (and exchange) occur more
// often than in the files they came from is what the tests look for.
inline long long CallCount(const std::string& db) { return Figure(db, "SELECT count(*) FROM calls"); }

}  // namespace kvt::stncalls
