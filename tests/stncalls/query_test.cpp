// The one query over the store, on SQLite and on PostgreSQL: random calls of
// two exchanges, random tariff files and random filters, groupings, sorts and
// top lists. Every group's calls, seconds and cost are those of its calls as
// the list gives them, and both engines give the same groups. The seed is
// printed (KVT_QUERY_SEED repeats a run).
#include "stncalls/query.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <tuple>

#include "calls_rig.h"
#include "common/format.h"
#include "pg_server.h"

namespace kvt::stncalls {
namespace {

// Each round draws one tariff file and one query and runs them against every store opened, so the
// work grows with this number times the engines.
constexpr int kRounds = 40;

// An unset variable gives a new seed on each run. Text that does not start with a number becomes
// seed 0, as strtoul returns 0 for it.
unsigned Seed() {
  const char* given = std::getenv("KVT_QUERY_SEED");
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

// A random tariff file: prefixes of one to three digits, prices with up to
// four decimals (a point or a comma), intervals and free seconds.
std::string RandomTariffs(std::mt19937& dice) {
  std::string text = "# currency: руб\n";
  // A prefix drawn twice is written once, so no file gives two prices for one prefix. Draws of 8,
  // 81 and 8 leave two lines, and the first draw is always kept, so at least one tariff stands.
  std::map<std::string, bool> used;
  const int lines = std::uniform_int_distribution<int>(1, 25)(dice);
  for (int i = 0; i < lines; ++i) {
    // The prefix is built as text, digit by digit, so leading zeros stay: 0, 0 and 7 give "007".
    std::string prefix = std::to_string(std::uniform_int_distribution<int>(0, 9)(dice));
    for (int more = std::uniform_int_distribution<int>(0, 2)(dice); more > 0; --more)
      prefix += std::to_string(std::uniform_int_distribution<int>(0, 9)(dice));
    if (used[prefix]) continue;
    used[prefix] = true;
    // The fraction is padded to four digits and its parity picks the separator: 12 and 50 give
    // "12.0050", 12 and 51 give "12,0051".
    const int whole = std::uniform_int_distribution<int>(0, 30)(dice),
              part = std::uniform_int_distribution<int>(0, 9999)(dice);
    text += common::Format("%s;T%s;%d%c%04d;%d;%d;%d\n", prefix.c_str(), prefix.c_str(), whole, part % 2 ? ',' : '.',
                           part, std::uniform_int_distribution<int>(1, 120)(dice),
                           std::uniform_int_distribution<int>(1, 60)(dice),
                           std::uniform_int_distribution<int>(0, 10)(dice));
  }
  return text;
}

// The group of a listed call, worked out from its fields.
std::pair<std::string, std::string> GroupOf(const ListedCall& c, GroupBy by) {
  const Call& f = c.Fields;
  // Leading spaces are dropped. A field of spaces alone becomes empty, as erasing up to npos
  // clears the string, and the Program case then falls back to the extension.
  std::string program = f.ProgramNumber;
  program.erase(0, program.find_first_not_of(' '));
  // The first half of the key names the exchange only for extensions, trunks and programs, which
  // are kept apart by exchange. The other groupings merge the exchanges and leave it empty, as the
  // rows of RunQuery must too.
  switch (by) {
    case GroupBy::Extension: return {c.Exchange, std::to_string(f.Extension)};
    case GroupBy::Trunk: return {c.Exchange, f.Station + common::Format("%02d", f.Trunk)};
    case GroupBy::Number: return {"", f.Number};
    // Started is cut by position: "2024-05-28 09:15:00" gives the day "2024-05-28", the hour "09"
    // and the month "2024-05".
    case GroupBy::Day: return {"", f.Started.substr(0, 10)};
    case GroupBy::Hour: return {"", f.Started.substr(11, 2)};
    case GroupBy::Month: return {"", f.Started.substr(0, 7)};
    case GroupBy::Week: return {"", IsoWeek(f.Started.substr(0, 10))};
    case GroupBy::Exchange: return {"", c.Exchange};
    case GroupBy::Program:
      return {c.Exchange,
              program.empty() ? std::to_string(f.Extension) : program + " (" + std::to_string(f.Extension) + ")"};
  }
  return {};
}

// Filter values come from two calls of the store, so they name things that exist there. The list
// must not be empty, since pick(0) would ask for a range that ends before it starts.
CallQuery RandomQuery(std::mt19937& dice, const std::vector<ListedCall>& all) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(dice); };
  const ListedCall& a = all[pick(static_cast<int>(all.size()))];
  const ListedCall& b = all[pick(static_cast<int>(all.size()))];
  CallQuery q;
  // The bounds follow the enums: 0 to 8 reaches the nine cases of GroupOf. A grouping added to the
  // enum needs a higher bound here and a case there.
  q.By = static_cast<GroupBy>(pick(9));
  q.Sort = static_cast<SortBy>(pick(4));
  q.Top = pick(3) == 0 ? 1 + pick(8) : 0;
  CallFilter& f = q.Filter;
  if (pick(3) == 0) f.Exchange = a.Exchange;
  // Timestamps put the year first, so the smaller text is the earlier call and From is never after
  // To.
  if (pick(2) == 0) {
    f.From = std::min(a.Fields.Started, b.Fields.Started).substr(0, 10);
    f.To = std::max(a.Fields.Started, b.Fields.Started).substr(0, 10);
  }
  if (pick(4) == 0) f.Extensions = {a.Fields.Extension, b.Fields.Extension};
  if (pick(5) == 0) f.Trunk = a.Fields.Trunk;
  if (pick(4) == 0) f.Number = b.Fields.Number.substr(0, 1 + pick(2));
  if (pick(4) == 0) f.MinDuration = pick(300);
  if (pick(4) == 0) {
    // The end is 1 to 23 hours after the start, so the two always differ, and it may wrap past
    // midnight: 22 with a draw of 4 gives (22 + 1 + 4) % 24 = 3.
    f.HourFrom = pick(24);
    f.HourTo = (f.HourFrom + 1 + pick(23)) % 24;
  }
  if (pick(4) == 0) f.Dir = static_cast<Direction>(1 + pick(2));
  return q;
}

// The values are filled by position, here and in Of, so both must keep the same order. The
// defaulted comparison covers every field.
struct Figures {
  int64_t Calls = 0, Seconds = 0, Incoming = 0, Cost = 0, Unpriced = 0;
  bool operator==(const Figures&) const = default;
};

Figures Of(const ReportRow& r) { return {r.Calls, r.TotalSeconds, r.Incoming, r.Cost, r.Unpriced}; }

// Checks one query on one store against its calls; its groups for the
// comparison of the engines.
std::vector<std::tuple<std::string, std::string, int64_t, int64_t, int64_t>> CheckQuery(Store& store,
                                                                                        const CallQuery& q,
                                                                                        const Tariffs& tariffs) {
  std::map<std::pair<std::string, std::string>, Figures> byGroup;
  Figures all;
  EXPECT_TRUE(ListCalls(store, q.Filter, &tariffs, [&](const ListedCall& c) {
    // Each call is added twice, to its own group and to the total. The first call of a group
    // creates its entry with zeros.
    for (Figures* f : {&byGroup[GroupOf(c, q.By)], &all}) {
      ++f->Calls;
      f->Seconds += c.Fields.Duration;
      f->Incoming += c.Incoming;
      f->Cost += c.Cost.Minor;
      f->Unpriced += !c.Cost.Priced;
    }
    return true;
  })) << store.Reason();
  ReportResult result;
  EXPECT_TRUE(RunQuery(store, q, &tariffs, result)) << store.Reason();
  // The total and the number of groups cover everything the filter passes, even when Top cuts the
  // rows: with 12 groups and a Top of 5, Groups is 12 and Rows holds 5.
  EXPECT_EQ(Of(result.Total), all);
  EXPECT_EQ(result.Groups, static_cast<int64_t>(byGroup.size()));
  EXPECT_EQ(result.Rows.size(), q.Top ? std::min<std::size_t>(q.Top, byGroup.size()) : byGroup.size());
  std::vector<std::tuple<std::string, std::string, int64_t, int64_t, int64_t>> groups;
  for (const ReportRow& r : result.Rows) {
    // A row whose group no listed call belongs to is compared with a new entry of zeros.
    EXPECT_EQ(Of(r), byGroup[std::make_pair(r.Exchange, r.Group)]) << r.Exchange << " " << r.Group;
    groups.emplace_back(r.Exchange, r.Group, r.Calls, r.TotalSeconds, r.Cost);
  }
  // The sort is part of the loop's condition, so other sorts skip the loop. Equal neighbours are
  // allowed.
  for (std::size_t i = 1; q.Sort == SortBy::Calls && i < result.Rows.size(); ++i)
    EXPECT_GE(result.Rows[i - 1].Calls, result.Rows[i].Calls);
  for (std::size_t i = 1; q.Sort == SortBy::Cost && i < result.Rows.size(); ++i)
    EXPECT_GE(result.Rows[i - 1].Cost, result.Rows[i].Cost);
  // The rows are returned in their order, so comparing the engines also compares how they order
  // equal groups.
  return groups;
}

TEST(Query, GroupsAreTheSumsOfTheirCallsOnBothEngines) {
  const unsigned seed = Seed();
  std::printf("KVT_QUERY_SEED=%u\n", seed);
  SCOPED_TRACE("KVT_QUERY_SEED=" + std::to_string(seed));
  std::mt19937 dice(seed);
  TempDir dir;
  ASSERT_TRUE(Generate(dir / "north.txt", 3, 2, 3, 2500, static_cast<int>(seed % 10000), 50));
  ASSERT_TRUE(Generate(dir / "south.txt", 3, 1, 1, 1500, static_cast<int>(seed % 10000) + 1, 20));
  PgServer server;
  std::vector<std::string> urls = {"sqlite:" + (dir / "calls.sqlite")};
  // Without a server the list keeps SQLite alone, and the comparison loop of each round has
  // nothing to run.
  if (server.Start() && server.CreateDatabase("query")) urls.push_back(server.Url("query"));
  std::vector<std::unique_ptr<Store>> stores;
  for (const std::string& url : urls) {
    for (const char* exchange : {"north", "south"})
      ASSERT_EQ(
          Stncalls(dir.path, {"import", "--db", url, "--exchange", exchange, std::string(exchange) + ".txt"}).status,
          0);
    StoreUrl parsed;
    std::string reason;
    ASSERT_TRUE(ParseStoreUrl(url, parsed, reason));
    stores.push_back(OpenStore(parsed, reason));
    ASSERT_NE(stores.back(), nullptr) << reason;
  }
  if (stores.size() < 2) std::printf("no PostgreSQL server: SQLite only\n");
  std::vector<ListedCall> all;
  ASSERT_TRUE(ListCalls(*stores[0], {}, nullptr, [&](const ListedCall& c) {
    all.push_back(c);
    return true;
  }));
  // 2500 and 1500 calls: none was lost on import, and RandomQuery has calls to draw from.
  ASSERT_EQ(all.size(), 4000u);
  for (int round = 0; round < kRounds; ++round) {
    Tariffs tariffs;
    std::string reason;
    const std::string text = RandomTariffs(dice);
    ASSERT_TRUE(tariffs.Parse(text, reason)) << reason << "\n" << text;
    // Tariffs and queries share one generator, so a draw added to either changes all that follows
    // for a given seed.
    const CallQuery q = RandomQuery(dice, all);
    SCOPED_TRACE("round " + std::to_string(round) + ", --by " + GroupName(q.By));
    const auto first = CheckQuery(*stores[0], q, tariffs);
    for (std::size_t s = 1; s < stores.size(); ++s) EXPECT_EQ(CheckQuery(*stores[s], q, tariffs), first);
  }
}

// An ISO week belongs to the year that holds its Thursday. The week of Monday 30 December 2024 has
// its Thursday on 2 January 2025, so it is week 1 of 2025.
TEST(Query, IsoWeeksAcrossTheYearsEnds) {
  EXPECT_EQ(IsoWeek("2024-05-28"), "2024-W22");
  EXPECT_EQ(IsoWeek("2021-01-03"), "2020-W53");  // a Sunday of the old year's week
  EXPECT_EQ(IsoWeek("2024-12-30"), "2025-W01");  // a Monday of the new year's week
  EXPECT_EQ(IsoWeek("2026-01-01"), "2026-W01");
}

}  // namespace
}  // namespace kvt::stncalls
