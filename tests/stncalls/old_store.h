// A store as the program before left it when every import went without
// --exchange: each file an exchange named by its full path. The tests of
// both engines fill it with the same rows and look for the same result.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calls_rig.h"

namespace kvt::stncalls {

// Three calls of one exchange: its database holds two, its text all three
// (two of them the database's), a copy of the text a fourth; "exchange1"
// (as the unit named it) the database's two again.
inline std::vector<std::string> OldStoreOfOneExchange() {
  const std::string columns =
      "INSERT INTO calls (exchange_id, started, utc_offset, duration, extension, program_number, station, trunk,"
      " number, occurrence) VALUES ";
  auto call = [](const char* exchange, const char* started) {
    return std::string("((SELECT id FROM exchanges WHERE name = '") + exchange + "'), '" + started +
           "', 7200, 60, 25, '', '', 1, '123', 1)";
  };
  const char *dbf = "/srv/exchange/baza/ats.dbf", *txt = "/srv/exchange/kvt_dat.txt", *copy = "/mnt/copy/kvt_dat.txt";
  return {
      std::string("INSERT INTO exchanges (name) VALUES ('") + dbf + "'), ('" + txt + "'), ('" + copy +
          "'), ('exchange1'), ('south')",
      columns + call(dbf, "2024-06-01 10:00:00") + "," + call(dbf, "2024-06-01 11:00:00"),
      columns + call(txt, "2024-06-01 10:00:00") + "," + call(txt, "2024-06-01 11:00:00") + "," +
          call(txt, "2024-06-01 12:00:00"),
      columns + call(copy, "2024-06-01 13:00:00"),
      columns + call("exchange1", "2024-06-01 10:00:00") + "," + call("exchange1", "2024-06-01 11:00:00"),
      columns + call("south", "2024-06-01 10:00:00"),
      "INSERT INTO imports (exchange_id, file, imported_at, records, added) SELECT id, name, '2024-06-01 23:30:00',"
      " 1, 1 FROM exchanges WHERE name LIKE '/%'",
  };
}

// After an import without --exchange into the old store: exchange1 holds
// the four calls once, south is as it was, and the import of a file with
// one of the calls adds nothing.
inline void ExpectOneExchange(const TempDir& dir, const std::string& url,
                              const std::function<long long(const std::string&)>& figure) {
  Spit(dir / "again.txt", "20240601,\"10:00:00\",\"00:01:00\", 25,,,, 1,\"123               \"\r\n");
  RunResult r = Stncalls(dir.path, {"import", "--db", url, "again.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("добавлено звонков: 0, уже были: 1"), std::string::npos) << r.out;
  EXPECT_EQ(figure("SELECT count(*) FROM exchanges"), 2);
  EXPECT_EQ(figure("SELECT count(*) FROM calls c JOIN exchanges e ON e.id = c.exchange_id WHERE e.name = 'exchange1'"),
            4);
  EXPECT_EQ(figure("SELECT count(*) FROM calls"), 5);
  EXPECT_EQ(figure("SELECT count(*) FROM imports i JOIN exchanges e ON e.id = i.exchange_id"
                   " WHERE e.name = 'exchange1'"),
            4);
}

}  // namespace kvt::stncalls
