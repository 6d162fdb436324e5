// Random histories of exchanges' files imported into SQLite and PostgreSQL
// by the program, each store held after every import to the multiset of
// calls the imported files hold: a call's fields as many times as the file
// that holds them most often has them, none before the latest pruned day.
// The calls come from a small set of values around a midnight that is a
// year's end, so equal calls, equal start times, a call equal to the latest
// stored one and a clock set back are common; the files are an import text
// or a listing (rotated now and then) and a call database of the same
// calls, imported alone or together in either order, grown between imports,
// pruned, two imported at once, and now and then an import killed at a
// random moment (the store then holds what it held before or all of it).
// The seed is printed; KVT_ONCE_SEED=N runs it again, KVT_ONCE_CASES=N
// runs more exchanges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "calls/record_lines.h"
#include "calls_rig.h"
#include "common/format.h"
#include "dbase/call_db.h"
#include "dbase/database.h"
#include "pg_server.h"
#include "stncalls/store.h"

namespace kvt::stncalls {
namespace {

using Multiset = std::map<std::string, long long>;

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

struct Rec {
  std::time_t Start = 0;
  int Duration = 0, Extension = 0, Trunk = 0;
  std::string Number;

  // The call as the store keeps it, in the columns of kCallsOf.
  std::string Key() const {
    std::tm t{};
    gmtime_r(&Start, &t);
    char started[24];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &t);
    return common::Format("%s|%d|%d|||%d|%s", started, Duration, Extension, Trunk, Number.c_str());
  }
  calls::CallRecordText Text(int kind) const {
    std::tm t{};
    gmtime_r(&Start, &t);
    calls::CallRecordText r;
    const char* date = kind == calls::OUT_LISTING ? "%d-%m-%Y" : kind == calls::OUT_IMPORT ? "%Y%m%d" : "%d.%m.%y";
    std::strftime(r.Date, sizeof r.Date, date, &t);
    std::strftime(r.Start, sizeof r.Start, "%H:%M:%S", &t);
    Put(r.Duration, common::Format("%02d:%02d:%02d", Duration / 3600, Duration / 60 % 60, Duration % 60));
    Put(r.Extension, common::Format("%3d", Extension));
    Put(r.Trunk, common::Format("%2d", Trunk));
    Put(r.TrunkOnly, r.Trunk);
    Put(r.Number, common::Format("%-18s", Number.c_str()));
    return r;
  }
};

// Each call's fields and how many times they occur, with a check that the
// store numbered them 1..n (a gap would let a later import add one again).
const char kCallsOf[] =
    "SELECT c.started || '|' || c.duration || '|' || c.extension || '|' || c.program_number || '|' || c.station"
    " || '|' || c.trunk || '|' || c.number, count(*), min(c.occurrence), max(c.occurrence)"
    " FROM calls c JOIN exchanges e ON e.id = c.exchange_id WHERE e.name = $1"
    " GROUP BY c.started, c.duration, c.extension, c.program_number, c.station, c.trunk, c.number";

Multiset Stored(const std::string& url, const std::string& exchange) {
  StoreUrl parsed;
  std::string reason;
  Multiset calls;
  EXPECT_TRUE(ParseStoreUrl(url, parsed, reason)) << reason;
  std::unique_ptr<Store> store = OpenStoreToRead(parsed, reason);
  if (!store) return calls;  // no store yet: no calls
  EXPECT_TRUE(store->Select(kCallsOf, {exchange}, [&](const SqlRow& row) {
    const long long n = std::stoll(row[1]);
    EXPECT_EQ(row[2], "1") << row[0];
    EXPECT_EQ(std::stoll(row[3]), n) << row[0];
    calls[row[0]] = n;
    return true;
  })) << store->Reason();
  return calls;
}

class Dice {
 public:
  explicit Dice(uint32_t seed) : gen_(seed) {}
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

 private:
  std::mt19937 gen_;
};

// The next call of the exchange: a few seconds after the one before, now
// and then the same call again, one equal to the latest stored call, or the
// clock set back (to the latest stored call's start or just before it, so
// the calls after it straddle it, or far).
Rec NextCall(const std::vector<Rec>& log, const Rec* latest, std::time_t& clock, Dice& dice) {
  if (!log.empty() && dice.Chance(15)) return log.back();
  if (!log.empty() && dice.Chance(10))  // one of the last few calls again
    return log[log.size() - 1 - static_cast<std::size_t>(dice.Pick(0, std::min(8, static_cast<int>(log.size()) - 1)))];
  if (latest && dice.Chance(5)) return *latest;
  if (latest && dice.Chance(12)) clock = latest->Start - dice.Pick(0, 12);
  if (dice.Chance(4)) clock -= dice.Pick(90, 900);
  const int steps[] = {0, 0, 1, 2, 6, 40};
  clock += steps[dice.Pick(0, 5)];
  const char* numbers[] = {"", "12", "12;4", "812345678901234567"};
  return {clock, dice.Pick(0, 2) * 30, 20 + dice.Pick(0, 2), dice.Pick(1, 2), numbers[dice.Pick(0, 3)]};
}

struct Engine {
  std::string Name, Url;
};

// One exchange's files in one folder and what the stores should hold.
class History {
 public:
  History(const std::string& dir, const std::string& exchange, int kind, const std::vector<Engine>& engines)
      : dir_(dir), exchange_(exchange), kind_(kind), engines_(engines) {
    dbase::CreateDatabase(Path("ats.dbf"), dbase::CallDatabaseFields(true));
    Spit(Path("kvt_dat.txt"), "");
  }

  // n calls appended by one run of stnserv into each form.
  void Append(int n, std::time_t& clock, Dice& dice) {
    std::string text;
    if (kind_ == calls::OUT_LISTING)
      for (const std::string& line : calls::ListingHeader(link::ReadPcClock())) text += line + "\r\n";
    dbase::Database db;
    ASSERT_TRUE(db.Open(Path("ats.dbf")));
    for (int i = 0; i < n; ++i) {
      const Rec r = NextCall(log_, hasLatest_ ? &latest_ : nullptr, clock, dice);
      log_.push_back(r);
      text += (kind_ == calls::OUT_LISTING ? calls::ListingLine(r.Text(kind_), 1, 1)
                                           : calls::ImportLine(r.Text(kind_), 1, 1)) +
              "\r\n";
      const calls::CallRecordText d = r.Text(calls::OUT_DBASE);
      ASSERT_TRUE(db.AppendBlank() && db.PutField("DATE", d.Date) && db.PutField("TIME", d.Start) &&
                  db.PutField("AL", d.Extension) && db.PutField("TLF", d.Number) && db.PutField("LONG", d.Duration) &&
                  db.PutField("SL", d.Trunk) && db.WriteRecord());
    }
    ASSERT_TRUE(db.Close());
    Spit(Path("kvt_dat.txt"), Slurp(Path("kvt_dat.txt")) + text);
  }

  // The text file's part so far kept under another name, a fresh one after it.
  void Rotate() {
    const std::string old = "kvt_dat.txt." + std::to_string(rotated_.size() + 1);
    std::error_code ec;
    std::filesystem::rename(Path("kvt_dat.txt"), Path(old), ec);
    ASSERT_FALSE(ec) << ec.message();
    rotated_.push_back({old, Part("kvt_dat.txt")});
    textFrom_ = log_.size();
    Spit(Path("kvt_dat.txt"), "");
  }

  // Imports the files into each engine, the run killed after killAfterMs
  // (negative: never), and checks each store.
  void Import(const Strings& files, int killAfterMs) {
    const Multiset after = With(files);
    for (const Engine& e : engines_) {
      SCOPED_TRACE(e.Name + " " + exchange_ + ": import " + Joined(files));
      Strings args = {"import", "--db", e.Url, "--exchange", exchange_};
      for (const std::string& f : files) args.push_back(Path(f));
      Multiset before = Stored(e.Url, exchange_);
      ASSERT_TRUE(before == expected_) << Differences(before, expected_);
      if (killAfterMs >= 0) {
        kvt::testing::Child run;
        RunOptions o;
        o.cwd = dir_;
        ASSERT_TRUE(run.Start(Bin("stncalls"), args, o));
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        run.Signal(SIGKILL);
        run.Wait(30000);
        const Multiset now = Stored(e.Url, exchange_);
        EXPECT_TRUE(now == before || now == after) << Differences(now, after);
        before = now;
      }
      RunResult r = Stncalls(dir_, args);
      EXPECT_EQ(r.status, 0) << r.err;
      const Multiset now = Stored(e.Url, exchange_);
      EXPECT_TRUE(now == after) << Differences(now, after);
      EXPECT_NE(r.out.find(common::Format("добавлено звонков: %lld,", Total(after) - Total(before))), std::string::npos)
          << r.out;
    }
    expected_ = after;
    imported_ = true;
  }

  // Two imports of the exchange at once, each of its files.
  void ImportAtOnce(const Strings& first, const Strings& second) {
    Strings both = first;
    both.insert(both.end(), second.begin(), second.end());
    const Multiset after = With(both);
    for (const Engine& e : engines_) {
      SCOPED_TRACE(e.Name + " " + exchange_ + ": import " + Joined(first) + "beside import " + Joined(second));
      std::vector<Strings> runs;
      for (const Strings* files : {&first, &second}) {
        runs.push_back({"import", "--db", e.Url, "--exchange", exchange_});
        for (const std::string& f : *files) runs.back().push_back(Path(f));
      }
      EXPECT_EQ(AllAtOnce(dir_, runs), (std::vector<int>{0, 0}));
      const Multiset now = Stored(e.Url, exchange_);
      EXPECT_TRUE(now == after) << Differences(now, after);
    }
    expected_ = after;
    imported_ = true;
  }

  // A prune of the exchange once it is in the stores.
  void Prune(const std::string& day) {
    if (!imported_) return;
    for (auto it = expected_.begin(); it != expected_.end();)
      it = it->first.substr(0, 10) < day ? expected_.erase(it) : std::next(it);
    if (day > prunedBefore_) prunedBefore_ = day;
    for (const Engine& e : engines_) {
      RunResult r = Stncalls(dir_, {"prune", "--db", e.Url, "--exchange", exchange_, "--before", day});
      EXPECT_EQ(r.status, 0) << e.Name << ": " << r.err;
      const Multiset now = Stored(e.Url, exchange_);
      EXPECT_TRUE(now == expected_) << e.Name << ": prune --before " << day << Differences(now, expected_);
    }
  }

  Strings RotatedNames() const {
    Strings names;
    for (const auto& r : rotated_) names.push_back(r.first);
    return names;
  }

 private:
  std::string Path(const std::string& f) const { return dir_ + "/" + f; }
  static std::string Joined(const Strings& files) {
    std::string all;
    for (const std::string& f : files) all += f + " ";
    return all;
  }
  static long long Total(const Multiset& m) {
    long long n = 0;
    for (const auto& [k, v] : m) n += v;
    return n;
  }
  static std::string Differences(const Multiset& got, const Multiset& want) {
    std::string d;
    for (const auto& [k, v] : want)
      if (auto it = got.find(k); it == got.end() || it->second != v)
        d += "\n  " + k + ": " + std::to_string(it == got.end() ? 0 : it->second) + " stored, " + std::to_string(v) +
             " in the files";
    for (const auto& [k, v] : got)
      if (!want.count(k)) d += "\n  " + k + ": " + std::to_string(v) + " stored, none in the files";
    return d;
  }

  // The calls a file holds now.
  std::vector<Rec> Part(const std::string& file) const {
    if (file == "ats.dbf") return log_;
    if (file == "kvt_dat.txt") return {log_.begin() + static_cast<std::ptrdiff_t>(textFrom_), log_.end()};
    for (const auto& [name, calls] : rotated_)
      if (name == file) return calls;
    return {};
  }
  // Each key as often as it occurs in the file, none before the pruned day.
  Multiset CallsIn(const std::string& file) const {
    Multiset m;
    for (const Rec& r : Part(file))
      if (r.Key().substr(0, 10) >= prunedBefore_) ++m[r.Key()];
    return m;
  }
  // What the stores hold once the files are imported: each call as many
  // times as one file holds it. The latest call imported is kept.
  Multiset With(const Strings& files) {
    Multiset after = expected_;
    for (const std::string& f : files) {
      for (const auto& [k, v] : CallsIn(f)) after[k] = std::max(after[k], v);
      for (const Rec& r : Part(f))
        if (!hasLatest_ || r.Start > latest_.Start) latest_ = r, hasLatest_ = true;
    }
    return after;
  }

 private:
  std::string dir_, exchange_;
  int kind_;
  std::vector<Engine> engines_;
  std::vector<Rec> log_;
  std::size_t textFrom_ = 0;
  std::vector<std::pair<std::string, std::vector<Rec>>> rotated_;
  Multiset expected_;
  std::string prunedBefore_;
  bool imported_ = false;
  Rec latest_;  // the latest call imported
  bool hasLatest_ = false;
};

unsigned SeedFromEnv(const char* name) {
  const char* given = std::getenv(name);
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

// One exchange's random history, step by step.
void RandomHistory(const std::string& dir, const std::string& exchange, Dice& dice,
                   const std::vector<Engine>& engines) {
  History h(dir, exchange, dice.Chance(50) ? calls::OUT_IMPORT : calls::OUT_LISTING, engines);
  std::tm start{};
  start.tm_year = 2023 - 1900, start.tm_mon = 11, start.tm_mday = 31, start.tm_hour = 23, start.tm_min = 58;
  std::time_t clock = timegm(&start) + dice.Pick(0, 100);
  const char* days[] = {"2023-12-31", "2024-01-01", "2024-01-02"};
  for (int step = 0, steps = dice.Pick(6, 20); step < steps && !::testing::Test::HasFailure(); ++step) {
    const int what = dice.Pick(0, 11);
    const int kill = dice.Chance(15) ? dice.Pick(0, 40) : -1;
    if (what <= 3) {
      h.Append(dice.Pick(1, 30), clock, dice);
    } else if (what <= 5) {
      h.Import({"kvt_dat.txt"}, kill);
    } else if (what == 6) {
      h.Import({"ats.dbf"}, kill);
    } else if (what == 7) {
      h.Import(dice.Chance(50) ? Strings{"ats.dbf", "kvt_dat.txt"} : Strings{"kvt_dat.txt", "ats.dbf"}, kill);
    } else if (what <= 9) {
      h.Rotate();
      h.Append(dice.Pick(1, 30), clock, dice);
    } else if (const Strings names = h.RotatedNames(); what == 10 && !names.empty()) {
      h.Import({names[static_cast<std::size_t>(dice.Pick(0, static_cast<int>(names.size()) - 1))], "kvt_dat.txt"},
               kill);
    } else if (what == 11 && dice.Chance(40)) {
      h.Prune(days[dice.Pick(0, 2)]);
    } else if (what == 11) {
      h.ImportAtOnce({"kvt_dat.txt"}, {dice.Chance(50) ? "kvt_dat.txt" : "ats.dbf"});
    }
  }
  h.Import({"kvt_dat.txt", "ats.dbf"}, -1);
}

TEST(EveryCallOnce, RandomHistoriesOfFilesInBothEngines) {
  PgServer server;
  std::vector<Engine> engines;
  TempDir dir;
  engines.push_back({"SQLite", "sqlite:" + (dir / "calls.sqlite")});
  if (server.Start() && server.CreateDatabase("once"))
    engines.push_back({"PostgreSQL", server.Url("once")});
  else
    ADD_FAILURE() << "no PostgreSQL server (scripts/install-deps.sh installs postgresql)";
  const unsigned seed = SeedFromEnv("KVT_ONCE_SEED");
  std::printf("KVT_ONCE_SEED=%u\n", seed);
  SCOPED_TRACE("KVT_ONCE_SEED=" + std::to_string(seed));
  const char* cases = std::getenv("KVT_ONCE_CASES");
  Dice dice(seed);
  for (int i = 0, n = cases ? std::atoi(cases) : 12; i < n && !::testing::Test::HasFailure(); ++i) {
    const std::string exchange = "x" + std::to_string(i);
    std::filesystem::create_directory(dir / exchange);
    RandomHistory(dir / exchange, exchange, dice, engines);
  }
}

}  // namespace
}  // namespace kvt::stncalls
