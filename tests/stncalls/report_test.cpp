// stncalls report and chart over a small store of known calls: the groups,
// counts and durations in each format, the date and exchange filters, and a
// chart that is a valid SVG document.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "calls_rig.h"

namespace kvt::stncalls {
namespace {

// Three calls of extension 25 and one of 31 at north, one of 25 at south;
// two days, the second call of 25 on trunk 3.
const char kNorth[] =
    "20240528,\"09:15:00\",\"00:01:00\", 25,,,, 1,\"123               \"\r\n"
    "20240528,\"09:40:00\",\"00:02:00\", 25,,,, 3,\"8\";<=             \"\r\n"
    "20240601,\"10:05:00\",\"01:00:00\", 31,,,, 1,\"                  \"\r\n"
    "20240601,\"23:59:59\",\"00:00:30\", 25,,,, 1,\"123               \"\r\n";
const char kSouth[] = "20240601,\"10:00:00\",\"00:10:00\", 25,,,, 2,\"555               \"\r\n";

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "baza");
    Spit(dir / "north.txt", kNorth);
    Spit(dir / "south.txt", kSouth);
    ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "north", "north.txt"}).status, 0);
    ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "south", "south.txt"}).status, 0);
  }
  std::string Report(Strings args) {
    args.insert(args.begin(), "report");
    RunResult r = Stncalls(dir.path, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  TempDir dir;
};

TEST_F(Reports, TableIsAlignedWithItsTotal) {
  EXPECT_EQ(Report({}),
            "Абонент  Звонков    Всего  В среднем\n"
            "25             4  0:13:30    0:03:23\n"
            "31             1  1:00:00    1:00:00\n"
            "------------------------------------\n"
            "Итого          5  1:13:30    0:14:42\n");
}

TEST_F(Reports, GroupsAndFiltersInCsv) {
  struct Case {
    Strings Args;
    const char* Csv;
  };
  const Case cases[] = {
      {{"--by", "day"}, "day,calls,total_seconds,average_seconds\n2024-05-28,2,180,90.0\n2024-06-01,3,4230,1410.0\n"},
      {{"--by", "hour", "--exchange", "north"},
       "hour,calls,total_seconds,average_seconds\n09,2,180,90.0\n10,1,3600,3600.0\n23,1,30,30.0\n"},
      {{"--by", "trunk", "--from", "2024-06-01", "--to", "2024-06-01"},
       "trunk,calls,total_seconds,average_seconds\n01,2,3630,1815.0\n02,1,600,600.0\n"},
      {{"--by", "number", "--to", "2024-05-31"},
       "number,calls,total_seconds,average_seconds\n123,1,60,60.0\n\"8\"\";<=\",1,120,120.0\n"},
  };
  for (const Case& c : cases) {
    Strings args = c.Args;
    args.insert(args.end(), {"--format", "csv"});
    EXPECT_EQ(Report(args), c.Csv) << args[1];
  }
}

// An exchange the store does not hold is an error, not an empty report;
// the exchanges command lists what it holds.
TEST_F(Reports, ExchangesOfTheStore) {
  for (const char* command : {"report", "chart"}) {
    RunResult r = Stncalls(dir.path, {command, "--exchange", "nowhere", "--by", "day", "--out", dir / "n.svg"});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("в хранилище нет станции \"nowhere\"; какие есть, покажет stncalls exchanges"),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "n.svg"));
  RunResult list = Stncalls(dir.path, {"exchanges"});
  EXPECT_EQ(list.status, 0) << list.err;
  const std::string lines[] = {
      "Станция  Звонков  Первый звонок        Последний звонок     Последний импорт\n",
      "\nnorth          4  2024-05-28 09:15:00  2024-06-01 23:59:59  20",  // and the import's time
      "\nsouth          1  2024-06-01 10:00:00  2024-06-01 10:00:00  20",
  };
  for (const std::string& line : lines) EXPECT_NE(list.out.find(line), std::string::npos) << list.out;
}

TEST_F(Reports, JsonIsValid) {
  const std::string json = Report({"--by", "number", "--format", "json"});
  EXPECT_NE(json.find("{\"number\": \"8\\\";<=\", \"calls\": 1, \"total_seconds\": 120, \"average_seconds\": 120.0}"),
            std::string::npos)
      << json;
  Spit(dir / "r.json", json);
  EXPECT_EQ(kvt::testing::Run("/usr/bin/env",
                              {"python3", "-c", "import json,sys; json.load(open(sys.argv[1]))", dir / "r.json"})
                .status,
            0);
}

TEST_F(Reports, ChartIsAValidSvgWithABarPerGroup) {
  struct Case {
    const char* By;
    int Bars;
  };
  for (Case c : {Case{"hour", 24}, Case{"day", 5}}) {  // 28 May to 1 June
    const std::string out = dir / (std::string(c.By) + ".svg");
    RunResult r = Stncalls(dir.path, {"chart", "--by", c.By, "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kvt::testing::Run("/usr/bin/xmllint", {"--noout", out}).status, 0);
    const std::string svg = Slurp(out);
    std::size_t rects = 0;
    for (std::size_t p = svg.find("<rect x="); p != std::string::npos; p = svg.find("<rect x=", p + 1)) ++rects;
    EXPECT_EQ(rects, 2u * c.Bars) << c.By;                   // calls and minutes
    if (std::filesystem::exists("/usr/bin/rsvg-convert")) {  // it renders
      EXPECT_EQ(kvt::testing::Run("/usr/bin/rsvg-convert", {"-o", out + ".png", out}).status, 0);
    }
  }
  RunResult unwritable = Stncalls(dir.path, {"chart", "--by", "day", "--out", dir / "no/such.svg"});
  EXPECT_EQ(unwritable.status, 1);
}

// A chart a manager reads: every day of the range asked for, day labels with
// their year and never running into each other, a scale of a few round
// steps with grid lines, and a width that holds the title.
TEST_F(Reports, ChartShowsTheWholeRangeReadably) {
  struct Case {
    Strings Args;
    int Bars;
  };
  const Case cases[] = {
      {{"--from", "2024-01-01", "--to", "2024-12-31"}, 366},
      {{"--exchange", "north", "--from", "2024-05-28", "--to", "2024-05-29"}, 2},
  };
  for (const Case& c : cases) {
    Strings args = {"chart", "--by", "day", "--out", dir / "c.svg"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    ASSERT_EQ(Stncalls(dir.path, args).status, 0);
    const std::string svg = Slurp(dir / "c.svg");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"(\\d+)\"")));
    const int width = std::stoi(m[1]);
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("class=\"title\">([^<]*)<")));
    EXPECT_GE(width, 70 + 10 * static_cast<int>(m[1].str().size() / 2));  // Cyrillic letters are two bytes
    std::vector<int> xs;
    const std::regex label("<text x=\"(\\d+)\" y=\"\\d+\" class=\"axis x\"[^>]*>(\\d{4}-\\d\\d-\\d\\d)<");
    for (auto i = std::sregex_iterator(svg.begin(), svg.end(), label); i != std::sregex_iterator(); ++i)
      xs.push_back(std::stoi((*i)[1]));
    ASSERT_GE(xs.size(), 2u);
    for (std::size_t i = 1; i < xs.size(); ++i) {
      if (xs[i] < xs[i - 1]) continue;  // the second panel's first label
      EXPECT_GE(xs[i] - xs[i - 1], 66) << "labels meet at " << xs[i];
    }
    std::size_t rects = 0, grid = 0, yLabels = 0;
    for (std::size_t p = svg.find("<rect x="); p != std::string::npos; p = svg.find("<rect x=", p + 1)) ++rects;
    for (std::size_t p = svg.find("class=\"grid\""); p != std::string::npos; p = svg.find("class=\"grid\"", p + 1))
      ++grid;
    for (std::size_t p = svg.find("axis y"); p != std::string::npos; p = svg.find("axis y", p + 1)) ++yLabels;
    EXPECT_EQ(rects, 2u * c.Bars);
    EXPECT_GE(grid, 2u * 2);
    EXPECT_GE(yLabels, 2u * 3);
  }
}

}  // namespace
}  // namespace kvt::stncalls
