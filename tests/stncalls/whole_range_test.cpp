// Calls over the whole range of the exchange's fields, end to end: stnsim
// holds them, stnserv downloads them through a pseudo-terminal into each of
// its three forms, stncalls imports each form into SQLite and PostgreSQL,
// and its list gives back every call once with each field as the exchange
// held it (worked out from the record's bytes by the test's own decoder).
// Each form is held to the same expectation, so the forms agree; the
// reports' groups add up to the list.
// Each round prints its seed; KVT_CALLS_SEED=N runs that round again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "calls_rig.h"
#include "e2e/call_expect.h"
#include "pg_server.h"

namespace kvt::stncalls {
namespace {

using Bytes = std::vector<uint8_t>;
using e2e::CallFields;
using e2e::Installation;

// One exchange of a round: its identification and the records it holds.
struct Exchange {
  std::string Name;  // the exchange's name in the stores
  int Model = 1;
  int Flags = 0;
  int UnitSeconds = 6;
  std::vector<Bytes> Records;

  Installation At() const {
    return {Model, Model == 2 ? __builtin_popcount(static_cast<unsigned>(Flags)) : 1, UnitSeconds};
  }
};

class Dice {
 public:
  explicit Dice(uint32_t seed) : gen_(seed) {}
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  template <typename T>
  T Of(const std::vector<T>& values) {
    return values[static_cast<std::size_t>(Pick(0, static_cast<int>(values.size()) - 1))];
  }
  // An edge of the field for the first records (each edge in turn, from a
  // place of the seed's), then an edge or any value of the range.
  int Value(const std::vector<int>& edges, int record, int lo, int hi) {
    if (record < static_cast<int>(edges.size()) * 2)
      return edges[static_cast<std::size_t>(record + Pick(0, 1) * 7) % edges.size()];
    return Pick(0, 2) == 0 ? Of(edges) : Pick(lo, hi);
  }

 private:
  std::mt19937 gen_;
};

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;
namespace cr = std::chrono;

int DayNumber(int y, unsigned m, unsigned d) {
  return static_cast<int>(
      (sys_days{cr::year{y} / cr::month{m} / cr::day{d}} - sys_days{cr::year{1980} / 1 / 1}).count());
}

// The days the two-digit year of the database tells apart: 1980 to 2079.
const int kLastDay = DayNumber(2079, 12, 31);

std::vector<int> EdgeDays(Dice& dice) {
  std::vector<int> d = {0,
                        DayNumber(1980, 2, 29),
                        DayNumber(1980, 12, 31),
                        DayNumber(1999, 12, 31),
                        DayNumber(2000, 1, 1),
                        DayNumber(2000, 2, 29),
                        DayNumber(2023, 2, 28),
                        DayNumber(2024, 2, 29),
                        DayNumber(2024, 4, 30),
                        DayNumber(2024, 12, 31),
                        kLastDay};
  const int y = dice.Pick(1980, 2079);
  const unsigned m = static_cast<unsigned>(dice.Pick(1, 12));
  d.push_back(static_cast<int>(
      (sys_days{cr::year{y} / cr::month{m} / cr::last} - sys_days{cr::year{1980} / 1 / 1}).count()));  // a month's end
  return d;
}

void PutWord(Bytes& r, int v) {
  r.push_back(static_cast<uint8_t>(v & 0xFF));
  r.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Nibbles 1-15 (0xA the digit 0, 0xB-0xF the codes 11-15) of `length`
// digits, packed two a byte; the number ends at a nibble 0 or, when the
// record is cut right after it, at the answer's end.
void PutNumber(Bytes& r, int length, Dice& dice, bool cutAtEnd) {
  std::vector<int> nibbles;
  for (int i = 0; i < length; ++i) nibbles.push_back(dice.Pick(0, 3) == 0 ? dice.Pick(0xB, 0xF) : dice.Pick(1, 0xA));
  if (!cutAtEnd && length < 18) nibbles.push_back(0);
  if (nibbles.size() % 2) nibbles.push_back(0);
  for (std::size_t i = 0; i < nibbles.size(); i += 2)
    r.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
  if (!cutAtEnd && dice.Pick(0, 1)) r.push_back(0);
}

Bytes MakeRecord(const Exchange& s, int i, Dice& dice, const std::vector<int>& edgeDays) {
  const int perDay = 86400 / s.UnitSeconds;
  int day = dice.Value(edgeDays, i, 0, kLastDay);
  int units = dice.Value({0, 1, perDay - 1, perDay, std::min(65535, 2 * perDay - 1), 65535}, i, 0, 65535);
  if (day + units / perDay > kLastDay) units %= perDay;
  const int duration = dice.Value({0, 1, perDay - 1, std::min(perDay, 65535), 65535}, i, 0, 65535);
  Bytes r;
  PutWord(r, day);
  PutWord(r, units);
  PutWord(r, duration);
  if (s.Model == 1) {
    const std::vector<int> edges = {0, 1, 9, 10, 99, 100, 255};
    r.push_back(static_cast<uint8_t>(dice.Value(edges, i, 0, 255)));      // extension
    r.push_back(static_cast<uint8_t>(dice.Value(edges, i + 3, 0, 255)));  // trunk
  } else {
    PutWord(r, dice.Value({0, 1, 99, 100, 200, 999}, i, 0, 999));  // extensions have three digits at most
    PutWord(r, dice.Value({0, 0x0001, 0x000A, 0x000F, 0x00A5, 0x0234, 0x0AAA, 0x1234, 0xA000, 0xFFFF}, i, 0, 0xFFFF));
    const int trunk = dice.Value({0, 1, 9, 10, 63}, i, 0, 63);
    r.push_back(static_cast<uint8_t>(dice.Pick(0, 3) << 6 | trunk));  // the linked station's index, the trunk
  }
  const int length = i < 19 ? (i + dice.Pick(0, 18)) % 19 : dice.Value({0, 1, 11, 12, 13, 14, 15, 17, 18}, i, 0, 18);
  PutNumber(r, length, dice, dice.Pick(0, 2) == 0);
  return r;
}

std::vector<Exchange> MakeRound(uint32_t seed, int records) {
  Dice dice(seed);
  const std::vector<int> unitSeconds = {2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};
  std::vector<Exchange> round = {
      {"m1", 1, 0, dice.Of(unitSeconds), {}},
      {"m2", 2, dice.Pick(1, 7), dice.Of(unitSeconds), {}},
      {"m3", 3, dice.Pick(1, 7), dice.Of(unitSeconds), {}},
  };
  for (Exchange& s : round) {
    const std::vector<int> edgeDays = EdgeDays(dice);
    for (int i = 0; i < records; ++i) {
      if (s.Model != 1 && dice.Pick(0, 15) == 0) s.Records.push_back({0xFF, 0xFF});  // a marker
      s.Records.push_back(MakeRecord(s, i, dice, edgeDays));
    }
  }
  return round;
}

Strings Split(const std::string& line) {
  Strings fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The call as the list must show it: date, time, exchange, extension,
// trunk (after the station digit with two stations or more), number,
// duration in seconds, direction.
struct Expected {
  std::string Row, ProgramGroup;  // the group by program: "1234 (25)", the extension alone without one
  long Duration = 0, Incoming = 0;
};

struct Group {
  long Calls = 0, Incoming = 0, Seconds = 0;
  void Add(const Group& g) {
    Calls += g.Calls;
    Incoming += g.Incoming;
    Seconds += g.Seconds;
  }
  bool operator==(const Group&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Group& g) {
  return o << g.Calls << " calls, " << g.Incoming << " incoming, " << g.Seconds << " s";
}

// A report's CSV rows by their group (the column named as the grouping):
// calls, incoming, total seconds.
std::map<std::string, Group> Groups(const std::string& csv, const std::string& by) {
  std::map<std::string, Group> groups;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  Strings head = Split(line);
  auto column = [&](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
  const auto key = column(by.c_str()), calls = column("calls"), incoming = column("incoming"),
             seconds = column("total_seconds");
  while (std::getline(in, line)) {
    const Strings f = Split(line);
    if (f.size() != head.size() || key == static_cast<long>(head.size())) {
      ADD_FAILURE() << line;
      continue;
    }
    Group& g = groups[f[key]];
    g.Add({std::stol(f[calls]), std::stol(f[incoming]), std::stol(f[seconds])});
  }
  return groups;
}

long Seconds(const std::string& clock) {
  return std::stol(clock.substr(0, 2)) * 3600 + std::stol(clock.substr(3, 2)) * 60 + std::stol(clock.substr(6, 2));
}

std::vector<Expected> ExpectedCalls(const Exchange& s) {
  std::vector<Expected> calls;
  const Installation at = s.At();
  for (const Bytes& r : s.Records) {
    if (e2e::IsMarker(r)) continue;
    const CallFields f = e2e::DecodeCall(r, at);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", f.Year, f.Month, f.Day);
    const int trunk = std::stoi(f.Trunk.substr(at.Model != 1 && at.StationCount >= 2 ? 1 : 0));
    const std::string trunkText =
        at.Model != 1 && at.StationCount >= 2 ? f.Station + e2e::Format("%02u", trunk) : std::to_string(trunk);
    std::string number = f.Number;
    number.erase(number.find_last_not_of(' ') + 1);
    const long duration = Seconds(f.Duration);
    std::ostringstream row;
    row << date << ',' << f.Start << ',' << s.Name << ',' << std::stoi(f.Extension) << ',' << trunkText << ',' << number
        << ',' << duration << ',' << (number.empty() ? "in" : "out");
    std::string program = f.ProgramNumber;
    program.erase(0, std::min(program.size(), program.find_first_not_of(' ')));
    const std::string extension = std::to_string(std::stoi(f.Extension));
    calls.push_back(
        {row.str(), program.empty() ? extension : program + " (" + extension + ")", duration, number.empty()});
  }
  return calls;
}

Strings Rows(const std::vector<Expected>& calls) {
  Strings rows;
  for (const Expected& c : calls) rows.push_back(c.Row);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The data lines of a CSV output, sorted.
Strings CsvRows(const std::string& out) {
  Strings rows;
  std::istringstream in(out);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) rows.push_back(line);
  std::sort(rows.begin(), rows.end());
  return rows;
}

const char* const kForms[] = {"", "baza/ats.dbf", "kvt_dat.txt", "kvt_dat.txt"};

// Each exchange of the round in each form, all downloads at once (models 2
// and 3 ask again for a while before they believe an empty buffer).
// The folder of each download: dir/NAME_bKIND.
void DownloadAll(const TempDir& dir, const std::vector<Exchange>& round) {
  struct Run {
    std::string Folder;
    std::unique_ptr<kvt::testing::Stnsim> Sim = std::make_unique<kvt::testing::Stnsim>();
    std::unique_ptr<kvt::testing::Child> Serv = std::make_unique<kvt::testing::Child>();
  };
  std::vector<Run> runs;
  for (const Exchange& s : round) {
    std::string hex;
    for (const Bytes& r : s.Records) {
      for (std::size_t i = 0; i < r.size(); ++i) hex += e2e::Format(i ? " %02X" : "%02X", r[i]);
      hex += "\r\n";
    }
    Spit(dir / (s.Name + ".hex"), hex);
    for (int kind = 1; kind <= 3; ++kind) {
      Run& run = runs.emplace_back();
      run.Folder = dir / (s.Name + "_b" + std::to_string(kind));
      std::filesystem::create_directories(run.Folder + "/baza");
      if (kind == 1) {
        ASSERT_EQ(kvt::testing::Run(Bin("mkcalldb"), {run.Folder + "/baza/ats.dbf"}).status, 0);
      }
      ASSERT_TRUE(
          run.Sim->Start({"--speed", "19200", "--model", std::to_string(s.Model), "--flags", std::to_string(s.Flags),
                          "--unit-seconds", std::to_string(s.UnitSeconds), "--records-file", dir / (s.Name + ".hex")}));
      ASSERT_TRUE(run.Serv->Start(kvt::testing::HurriedBin("stnserv"),
                                  {"/n:1", "/s:19200", "/b:" + std::to_string(kind)}, ServOn(run.Folder, *run.Sim)));
    }
  }
  for (Run& run : runs) {
    EXPECT_EQ(run.Serv->Wait(60000), 0) << run.Folder << ": " << run.Serv->Out() << run.Serv->Err();
    run.Sim->Stop();
  }
}

// What the store's list and reports give of one exchange.
void CheckStore(const std::string& folder, const std::string& db, const Exchange& s, const std::string& what) {
  SCOPED_TRACE(what + " " + s.Name);
  const std::vector<Expected> expected = ExpectedCalls(s);
  const RunResult list = Stncalls(folder, {"list", "--db", db, "--exchange", s.Name, "--format", "csv"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(CsvRows(list.out), Rows(expected));

  // Each report's groups add up to the list; the groups by program
  // number hold the program numbers as the exchange sent them.
  long seconds = 0, incoming = 0;
  std::map<std::string, Group> programs;
  for (const Expected& c : expected) {
    seconds += c.Duration;
    incoming += c.Incoming;
    Group& g = programs[c.ProgramGroup];
    ++g.Calls;
    g.Incoming += c.Incoming;
    g.Seconds += c.Duration;
  }
  for (const char* by : {"extension", "trunk", "number", "day", "hour", "month", "week", "program"}) {
    const RunResult report =
        Stncalls(folder, {"report", "--db", db, "--exchange", s.Name, "--by", by, "--format", "csv"});
    ASSERT_EQ(report.status, 0) << by << ": " << report.err;
    const std::map<std::string, Group> groups = Groups(report.out, by);
    Group sum;
    for (const auto& [key, g] : groups) sum.Add(g);
    EXPECT_EQ(sum, (Group{static_cast<long>(expected.size()), incoming, seconds})) << by;
    if (std::string(by) == "program") {
      EXPECT_EQ(groups, programs);
    }
  }
}

TEST(WholeRange, EveryFieldBackFromEachFormInEachStore) {
  PgServer pg;
  const bool withPg = pg.Start();
  std::vector<uint32_t> seeds;
  if (const char* given = std::getenv("KVT_CALLS_SEED"); given && *given) {
    seeds.push_back(static_cast<uint32_t>(std::strtoul(given, nullptr, 10)));
  } else {
    // Rounds that once failed (a model-1 trunk of three digits in the
    // listing; program numbers of five characters in the database), then a
    // new one.
    seeds = {2648797448u, 7u, std::random_device{}()};
  }
  for (uint32_t seed : seeds) {
    SCOPED_TRACE("KVT_CALLS_SEED=" + std::to_string(seed));
    std::printf("round with KVT_CALLS_SEED=%u\n", seed);
    const std::vector<Exchange> round = MakeRound(seed, 40);
    TempDir dir;
    DownloadAll(dir, round);
    for (int kind = 1; kind <= 3; ++kind) {
      const std::string lite = "sqlite:" + (dir / ("calls_b" + std::to_string(kind) + ".sqlite"));
      const std::string pgDb = "s" + std::to_string(seed) + "_b" + std::to_string(kind);
      if (withPg) {
        ASSERT_TRUE(pg.CreateDatabase(pgDb));
      }
      Strings stores = {lite};
      if (withPg) stores.push_back(pg.Url(pgDb));
      for (const std::string& db : stores) {
        for (const Exchange& s : round) {
          const std::string folder = dir / (s.Name + "_b" + std::to_string(kind));
          const RunResult r = Stncalls(folder, {"import", "--db", db, "--exchange", s.Name, kForms[kind]});
          EXPECT_EQ(r.status, 0) << folder << ": " << r.out << r.err;
          CheckStore(folder, db, s, "/b:" + std::to_string(kind) + (db == lite ? " sqlite" : " postgresql"));
        }
      }
    }
  }
  if (!withPg) GTEST_SKIP() << "no PostgreSQL server: checked on SQLite only";
}

}  // namespace
}  // namespace kvt::stncalls
