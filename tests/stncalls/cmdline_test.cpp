// The command line and the store's address: what is taken, what is a usage
// error, and that a password never shows.
#include "stncalls/cmdline.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "stncalls/store_url.h"

namespace kvt::stncalls {
namespace {

TEST(Options, CommandsTakeTheirOptions) {
  unsetenv("KVT_CALLS_DB");
  Options o;
  std::string reason;
  ASSERT_TRUE(ParseOptions({"import", "--exchange=north", "a.txt", "--", "-b.txt"}, o, reason)) << reason;
  EXPECT_EQ(o.Cmd, Command::Import);
  EXPECT_EQ(o.Db, "sqlite:baza/calls.sqlite");
  EXPECT_EQ(o.Exchange, "north");
  EXPECT_EQ(o.Files, (std::vector<std::string>{"a.txt", "-b.txt"}));

  ASSERT_TRUE(ParseOptions({"chart", "--by", "hour", "--out", "c.svg", "--from", "2024-02-29"}, o, reason)) << reason;
  EXPECT_EQ(o.By, GroupBy::Hour);
  EXPECT_EQ(o.From, "2024-02-29");

  setenv("KVT_CALLS_DB", "sqlite:/srv/calls.db", 1);
  ASSERT_TRUE(ParseOptions({"report", "--format", "json", "--by", "trunk"}, o, reason)) << reason;
  EXPECT_EQ(o.Db, "sqlite:/srv/calls.db");
  EXPECT_EQ(o.Format, ReportFormat::Json);
  unsetenv("KVT_CALLS_DB");

  ASSERT_TRUE(ParseOptions({"list", "--from", "01-05-2024", "--to", "2024-05-31", "--extension", "25,31", "--trunk",
                            "307", "--hours", "22-06", "--direction", "out", "--number", "89", "--min-duration", "3"},
                           o, reason))
      << reason;
  const CallQuery q = QueryOf(o);
  EXPECT_EQ(o.Cmd, Command::List);
  EXPECT_EQ(q.Filter.From, "2024-05-01");
  EXPECT_EQ(q.Filter.Extensions, (std::vector<int>{25, 31}));
  EXPECT_EQ(q.Filter.Station, "3");
  EXPECT_EQ(q.Filter.Trunk, 7);
  EXPECT_EQ(q.Filter.HourFrom, 22);
  EXPECT_EQ(q.Filter.HourTo, 6);
  EXPECT_EQ(q.Filter.Dir, Direction::Out);

  ASSERT_TRUE(ParseOptions({"report", "--help"}, o, reason));
  EXPECT_EQ(o.Cmd, Command::Help);
}

TEST(Options, UsageErrorsSayWhy) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"export"},
      {"import"},
      {"report", "extra"},
      {"report", "--by", "year"},
      {"report", "--extension", "25,x"},
      {"report", "--trunk", "1234"},
      {"report", "--number", "8-800"},
      {"report", "--hours", "18-18"},
      {"report", "--hours", "9-25"},
      {"report", "--direction", "both"},
      {"report", "--top", "0"},
      {"report", "--sep", "|"},
      {"report", "--from", "31-02-2024"},
      {"prune"},
      {"report", "--format", "xml"},
      {"report", "--from", "2023-02-29"},
      {"report", "--from", "2024-05-02", "--to", "2024-05-01"},
      {"report", "--db"},
      {"report", "--color"},
      {"chart", "--by", "extension", "--out", "c.svg"},
      {"chart", "--by", "day"},
      // An option the command would pass over: prune with a filter would
      // remove every call before the day, not only the filtered ones.
      {"prune", "--before", "2024-05-01", "--extension", "25"},
      {"prune", "--before", "2024-05-01", "--from", "2024-01-01"},
      {"list", "--top", "10"},
      {"list", "--sort", "cost"},
      {"exchanges", "--exchange", "north"},
      {"import", "--from", "2024-05-01", "a.txt"},
      {"chart", "--by", "day", "--out", "c.svg", "--top", "5"},
  };
  for (const auto& args : bad) {
    Options o;
    std::string reason;
    EXPECT_FALSE(ParseOptions(args, o, reason)) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(reason.empty());
  }
}

TEST(StoreAddress, PasswordIsMaskedWhereverItStands) {
  struct Case {
    const char* Url;
    const char* Shown;
  };
  const Case cases[] = {
      {"postgresql://kvt:s3cr;t@db.example/calls?sslmode=require",
       "postgresql://kvt:***@db.example/calls?sslmode=require"},
      {"postgres://kvt@db/calls?password=pw1&sslmode=require", "postgres://kvt@db/calls?password=***&sslmode=require"},
      {"postgresql:///calls?host=/run/pg", "postgresql:///calls?host=/run/pg"},
      {"postgresql://postgres:o@localhost/postgres?connect_timeout=5",  // only the password's own field
       "postgresql://postgres:***@localhost/postgres?connect_timeout=5"},
      {"postgresql://calls:calls@/calls", "postgresql://calls:***@/calls"},
  };
  for (const Case& c : cases) {
    StoreUrl u;
    std::string reason;
    ASSERT_TRUE(ParseStoreUrl(c.Url, u, reason)) << c.Url;
    EXPECT_EQ(u.Kind, Engine::Postgres);
    EXPECT_EQ(u.Shown, c.Shown);
    EXPECT_EQ(u.Target, c.Url);
  }
  StoreUrl u;
  std::string reason;
  EXPECT_FALSE(ParseStoreUrl("mysql://kvt:hidden@db/calls", u, reason));
  EXPECT_EQ(reason.find("hidden"), std::string::npos) << reason;
  EXPECT_FALSE(ParseStoreUrl("sqlite:", u, reason));
  ASSERT_TRUE(ParseStoreUrl("sqlite:baza/calls.sqlite", u, reason));
  EXPECT_EQ(u.Target, "baza/calls.sqlite");
}

}  // namespace
}  // namespace kvt::stncalls
