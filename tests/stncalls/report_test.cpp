// stncalls report and chart over a small store of known calls: the groups,
// counts and durations in each format, the date and exchange filters, and a
// chart that is a valid SVG document.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "calls_rig.h"
#include "text/cp866.h"

namespace kvt::stncalls {
namespace {

// Three calls of extension 25 and one of 31 at north, one of 25 at south;
// two days, the second call of 25 on trunk 3.
const char kNorth[] =
    "20240528,\"09:15:00\",\"00:01:00\", 25,,,, 1,\"123               \"\r\n"
    "20240528,\"09:40:00\",\"00:02:00\", 25,,,, 3,\"8\";<=             \"\r\n"
    "20240601,\"10:05:00\",\"01:00:00\", 31,,,, 1,\"                  \"\r\n"
    "20240601,\"23:59:59\",\"00:00:30\", 25,,,, 1,\"123               \"\r\n";
// The extension is 25 again, as at north, so a report that merged the exchanges would show it as
// one row of four calls.
const char kSouth[] = "20240601,\"10:00:00\",\"00:10:00\", 25,,,, 2,\"555               \"\r\n";

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and
// these five calls, and whatever it imports or writes is not seen by the others.
class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "baza");
    Spit(dir / "north.txt", kNorth);
    Spit(dir / "south.txt", kSouth);
    // No command in this fixture names a store, so each falls back on the default one. A failed
    // assertion in SetUp keeps the test body from running.
    ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "north", "north.txt"}).status, 0);
    ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "south", "south.txt"}).status, 0);
  }
  // The arguments are taken by value, since the command's name is put in front of them. The status
  // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string Report(Strings args) {
    args.insert(args.begin(), "report");
    RunResult r = Stncalls(dir.path, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  TempDir dir;
};

TEST_F(Reports, TableSaysWhatItCoversAndKeepsExchangesApart) {
  // Extension 25 at north has 60 + 120 + 30 = 210 seconds, an average of 70. The last row's
  // average is taken over calls, not over the rows above: 4410 seconds by 5 calls is 882, or
  // 0:14:42.
  EXPECT_EQ(Report({}),
            "Станции: north, south; дни: 2024-05-28 - 2024-06-01\n"
            "Станция  Абонент  Звонков  Вход.    Всего  В среднем\n"
            "north    25             3      0  0:03:30    0:01:10\n"
            "north    31             1      1  1:00:00    1:00:00\n"
            "south    25             1      0  0:10:00    0:10:00\n"
            "----------------------------------------------------\n"
            "         Итого          5      1  1:13:30    0:14:42\n");
  // Just the call of 09:40 passes all these filters. No --to is given, yet the heading ends on 28
  // May, the day of that call.
  const std::string filtered =
      Report({"--exchange", "north", "--from", "28-05-2024", "--extension", "25,26", "--hours", "09-10", "--direction",
              "out", "--number", "8", "--min-duration", "61", "--trunk", "3"});
  EXPECT_EQ(filtered.substr(0, filtered.find('\n')),
            "Станция: north; дни: 2024-05-28 - 2024-05-28; абоненты 25,26; СЛ 3; номера на 8; от 61 с; "
            "часы 09:00-10:00; исходящие");
}

// A table of more groups than are kept is written a line at a time after a
// first pass for the widths and the total: the same table as one kept whole.
TEST_F(Reports, ATableOfManyGroupsIsTheSameWrittenALineAtATime) {
  // The seed is fixed, so the table is the same on every run.
  ASSERT_TRUE(Generate(dir / "many.txt", 3, 1, 1, 12000, 7));
  ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "many", "many.txt"}).status, 0);
  const std::string streamed = Report({"--exchange", "many", "--by", "number"});
  // The limit is above the 12000 calls imported, so it cuts no group; it serves to have the same
  // table made the other way.
  const std::string kept = Report({"--exchange", "many", "--by", "number", "--top", "100000"});
  // Guards the test's own premise: with few groups both reports could be made in the same way and
  // the comparison would prove nothing.
  ASSERT_GT(std::count(streamed.begin(), streamed.end(), '\n'), 5000);
  // The first line of each is left out, since it tells what the report covers and the two were
  // asked for with different options.
  EXPECT_EQ(streamed.substr(streamed.find('\n')), kept.substr(kept.find('\n')));
}

TEST_F(Reports, GroupsAndFiltersInCsv) {
  struct Case {
    Strings Args;
    const char* Csv;
  };
  // Each expected text is the whole output. The end hour is left out: "23-10" drops the calls of
  // 10:00 and 10:05. The shortest duration is counted in: 31 drops the 30-second call and keeps
  // the 60-second one. A number holding a quote is quoted, with the quote doubled.
  const Case cases[] = {
      {{"--by", "day"},
       "day,calls,incoming,total_seconds,average_seconds\n2024-05-28,2,0,180,90.0\n2024-06-01,3,1,4230,1410.0\n"},
      {{"--by", "hour", "--exchange", "north"},
       "hour,calls,incoming,total_seconds,average_seconds\n09,2,0,180,90.0\n10,1,1,3600,3600.0\n23,1,0,30,30.0\n"},
      {{"--by", "trunk", "--from", "2024-06-01", "--to", "01-06-2024"},
       "exchange,trunk,calls,incoming,total_seconds,average_seconds\nnorth,01,2,1,3630,1815.0\nsouth,02,1,0,600,600."
       "0\n"},
      {{"--by", "number", "--to", "2024-05-31"},
       "number,calls,incoming,total_seconds,average_seconds\n123,1,0,60,60.0\n\"8\"\";<=\",1,0,120,120.0\n"},
      // 28 May 2024 is a Tuesday of week 22, 1 June its Saturday
      {{"--by", "week"}, "week,calls,incoming,total_seconds,average_seconds\n2024-W22,5,1,4410,882.0\n"},
      {{"--by", "month"},
       "month,calls,incoming,total_seconds,average_seconds\n2024-05,2,0,180,90.0\n2024-06,3,1,4230,1410.0\n"},
      {{"--by", "exchange"},
       "exchange,calls,incoming,total_seconds,average_seconds\nnorth,4,1,3810,952.5\nsouth,1,0,600,600.0\n"},
      {{"--direction", "in"},
       "exchange,extension,calls,incoming,total_seconds,average_seconds\nnorth,31,1,1,3600,3600.0\n"},
      {{"--extension", "25", "--trunk", "1", "--min-duration", "31"},
       "exchange,extension,calls,incoming,total_seconds,average_seconds\nnorth,25,1,0,60,60.0\n"},
      {{"--by", "hour", "--hours", "23-10"},  // across midnight
       "hour,calls,incoming,total_seconds,average_seconds\n09,2,0,180,90.0\n23,1,0,30,30.0\n"},
      {{"--by", "number", "--number", "12"}, "number,calls,incoming,total_seconds,average_seconds\n123,2,0,90,45.0\n"},
      {{"--sort", "minutes", "--top", "2"},
       "exchange,extension,calls,incoming,total_seconds,average_seconds\nnorth,31,1,1,3600,3600.0\n"
       "south,25,1,0,600,600.0\n"},
      {{"--sort", "calls", "--top", "2"},  // equal counts keep the groups' order
       "exchange,extension,calls,incoming,total_seconds,average_seconds\nnorth,25,3,0,210,70.0\n"
       "north,31,1,1,3600,3600.0\n"},
  };
  for (const Case& c : cases) {
    Strings args = c.Args;
    args.insert(args.end(), {"--format", "csv"});
    // The first two arguments name the failing case, so every case needs at least two.
    EXPECT_EQ(Report(args), c.Csv) << args[0] << " " << args[1];
  }
}

// An exchange the store does not hold is an error, not an empty report;
// the exchanges command lists what it holds.
TEST_F(Reports, ExchangesOfTheStore) {
  for (const char* command : {"report", "chart", "list"}) {
    Strings args = {command, "--exchange", "nowhere"};
    // A chart is given its grouping and output file, so that the unknown exchange is what it fails
    // on.
    if (std::string(command) == "chart") args.insert(args.end(), {"--by", "day", "--out", dir / "n.svg"});
    RunResult r = Stncalls(dir.path, args);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("в хранилище нет станции \"nowhere\"; какие есть, покажет stncalls exchanges"),
              std::string::npos)
        << r.err;
  }
  // The refused chart must not leave a file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir / "n.svg"));
  RunResult list = Stncalls(dir.path, {"exchanges"});
  EXPECT_EQ(list.status, 0) << list.err;
  // The time of the import changes from run to run, so the rows stop after the first two digits of
  // its year. The leading line break ties each name to the start of a line.
  const std::string lines[] = {
      "Станция  Звонков  Первый звонок        Последний звонок     Последний импорт\n",
      "\nnorth          4  2024-05-28 09:15:00  2024-06-01 23:59:59  20",  // and the import's time
      "\nsouth          1  2024-06-01 10:00:00  2024-06-01 10:00:00  20",
  };
  for (const std::string& line : lines) EXPECT_NE(list.out.find(line), std::string::npos) << list.out;
}

// 123 pays the town rate, 8... the long-distance one; 555 has no tariff.
const char kTariffs[] =
    "# currency: руб\r\n"
    "1;Город;1.00;60;60;0\r\n"
    "8;Межгород;10,00;60;60;0\r\n";

TEST_F(Reports, CostsPerGroupAndPerCallInBothCsvForms) {
  Spit(dir / "t.txt", kTariffs);
  // A started minute is paid in full: 1.00 for 60 seconds, 20.00 for 120 at the rate of 10,00, and
  // 1.00 for 30 make 22,00. The incoming call costs nothing and still counts as priced, while 555
  // matches no prefix and is counted as unpriced. With a semicolon as separator the decimals take
  // a comma.
  EXPECT_EQ(Report({"--tariffs", "t.txt", "--format", "csv", "--sep", ";"}),
            "exchange;extension;calls;incoming;total_seconds;average_seconds;cost;unpriced_calls\n"
            "north;25;3;0;210;70,0;22,00;0\n"
            "north;31;1;1;3600;3600,0;0,00;0\n"
            "south;25;1;0;600;600,0;0,00;1\n");
  Spit(dir / "baza/tariffs.txt", kvt::text::FromUtf8(kTariffs));  // the default, in code page 866
  // No --tariffs here: the file just written is found by itself and gives the same 22.00, now with
  // a decimal point.
  EXPECT_EQ(Report({"--sort", "cost", "--top", "1", "--format", "csv"}),
            "exchange,extension,calls,incoming,total_seconds,average_seconds,cost,unpriced_calls\n"
            "north,25,3,0,210,70.0,22.00,0\n");
  // The currency in the column's heading comes from the first line of the tariff file, and the
  // limit is stated against all three groups.
  const std::string table = Report({"--sort", "cost", "--top", "1"});
  EXPECT_NE(table.find("Стоимость, руб  Без тарифа"), std::string::npos) << table;
  EXPECT_NE(table.find("первые 1 из 3"), std::string::npos) << table;

  RunResult list = Stncalls(dir.path, {"list", "--format", "csv", "--sep", ";"});
  EXPECT_EQ(list.status, 0) << list.err;
  // An empty cost differs from a zero one: the call to 555 has no cost and says so in the tariff
  // column, while the incoming call costs 0,00 under no tariff. Calls of both exchanges are merged
  // by start time, so south's 10:00:00 comes before north's 10:05:00.
  EXPECT_EQ(list.out,
            "date;time;exchange;extension;trunk;number;duration;direction;cost;tariff\n"
            "2024-05-28;09:15:00;north;25;1;123;60;out;1,00;Город\n"
            "2024-05-28;09:40:00;north;25;3;\"8\"\";<=\";120;out;20,00;Межгород\n"
            "2024-06-01;10:00:00;south;25;2;555;600;out;;без тарифа\n"
            "2024-06-01;10:05:00;north;31;1;;3600;in;0,00;\n"
            "2024-06-01;23:59:59;north;25;1;123;30;out;1,00;Город\n");
}

TEST_F(Reports, ABadTariffLineIsRefusedBeforeAnyOutput) {
  Spit(dir / "t.txt", std::string(kTariffs) + "89;Мобильные;3.2.0;60;1;3\r\n");
  for (const char* command : {"report", "list"}) {
    RunResult r = Stncalls(dir.path, {command, "--tariffs", "t.txt"});
    EXPECT_EQ(r.status, 1) << command;
    // The whole tariff file has to be read before the first line is printed, or a heading would
    // already be here.
    EXPECT_EQ(r.out, "") << command;
    EXPECT_NE(r.err.find("t.txt: строка 4: цена \"3.2.0\""), std::string::npos) << r.err;
  }
  // The fixture writes no default tariff file and none is named, so this is an error of usage,
  // with status 2 rather than 1.
  EXPECT_EQ(Stncalls(dir.path, {"report", "--sort", "cost"}).status, 2);  // no tariffs to sort by
}

TEST_F(Reports, ListInTableAndJson) {
  // The list leaves an open start open in its heading, where the report fills in the days of the
  // calls. With no tariffs there are no cost columns.
  RunResult table = Stncalls(dir.path, {"list", "--exchange", "north", "--to", "2024-05-28"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            "Станция: north; дни по 2024-05-28\n"
            "Дата        Время     Станция  Абонент   СЛ  Номер                  Длит.  Напр.\n"
            "2024-05-28  09:15:00  north         25    1  123                  0:01:00  исх\n"
            "2024-05-28  09:40:00  north         25    3  8\";<=                0:02:00  исх\n");
  RunResult json = Stncalls(dir.path, {"list", "--format", "json", "--direction", "in"});
  // The extension and the duration are JSON numbers but the trunk is a string, and a missing
  // number is an empty string rather than null.
  EXPECT_EQ(json.out,
            "[\n {\"date\": \"2024-06-01\", \"time\": \"10:05:00\", \"exchange\": \"north\", \"extension\": 31, "
            "\"trunk\": \"1\", \"number\": \"\", \"duration\": 3600, \"direction\": \"in\"}\n]\n");
}

// The exchange column is as wide as the longest name in characters, as the
// terminal shows them, so a Cyrillic name lines up as a Latin one does.
TEST_F(Reports, ListColumnsLineUpUnderACyrillicExchange) {
  // The name has 8 letters in 16 bytes of UTF-8. Padding counted in bytes would set its row off
  // from the Latin ones; counted in letters, the column is one wider than its 7-letter heading.
  ASSERT_EQ(Stncalls(dir.path, {"import", "--exchange", "Заречная", "south.txt"}).status, 0);
  RunResult table = Stncalls(dir.path, {"list", "--from", "2024-06-01", "--hours", "10-11"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            "Станции: north, south, Заречная; дни с 2024-06-01; часы 10:00-11:00\n"
            "Дата        Время     Станция   Абонент   СЛ  Номер                  Длит.  Напр.\n"
            "2024-06-01  10:00:00  south          25    2  555                  0:10:00  исх\n"
            "2024-06-01  10:00:00  Заречная       25    2  555                  0:10:00  исх\n"
            "2024-06-01  10:05:00  north          31    1                       1:00:00  вх\n");
}

TEST_F(Reports, JsonIsValid) {
  const std::string json = Report({"--by", "number", "--format", "json"});
  // The number 8";<= holds a quote, which JSON needs escaped with a backslash.
  EXPECT_NE(json.find("{\"number\": \"8\\\";<=\", \"calls\": 1, \"incoming\": 0, \"total_seconds\": 120, "
                      "\"average_seconds\": 120.0}"),
            std::string::npos)
      << json;
  // The search above proves one object only. A real parser reads the whole file, so a missing
  // comma or bracket fails too. Under -c, Python's argv[0] is "-c" and the path is argv[1].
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
  // Empty groups get bars as well: the calls fall in three hours, yet all 24 are drawn, and 29 to
  // 31 May have no calls but count among the five days.
  for (Case c : {Case{"hour", 24}, Case{"day", 5}}) {  // 28 May to 1 June
    const std::string out = dir / (std::string(c.By) + ".svg");
    RunResult r = Stncalls(dir.path, {"chart", "--by", c.By, "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // xmllint ends with a nonzero status when the file is not well-formed XML.
    EXPECT_EQ(kvt::testing::Run("/usr/bin/xmllint", {"--noout", out}).status, 0);
    const std::string svg = Slurp(out);
    std::size_t rects = 0;
    // Just the rectangles whose first attribute is x are counted, so the way bars are written is
    // part of what this test relies on.
    for (std::size_t p = svg.find("<rect x="); p != std::string::npos; p = svg.find("<rect x=", p + 1)) ++rects;
    EXPECT_EQ(rects, 2u * c.Bars) << c.By;                   // calls and minutes
    if (std::filesystem::exists("/usr/bin/rsvg-convert")) {  // it renders
      EXPECT_EQ(kvt::testing::Run("/usr/bin/rsvg-convert", {"-o", out + ".png", out}).status, 0);
    }
  }
  // The directory "no" does not exist, so the output file cannot be created.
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
  // 2024 is a leap year, hence 366 bars for calls on two days. The short range checks the other
  // end, where two bars must still leave room for the title.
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
    // The search stops at the first width in the document, which is taken as that of the whole
    // picture.
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"(\\d+)\"")));
    const int width = std::stoi(m[1]);
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("class=\"title\">([^<]*)<")));
    // The title needs 10 units a letter and 70 around it: 60 bytes count as 30 letters and ask for
    // 370. Digits and spaces take one byte each and so count as half, which makes this a lower
    // bound.
    EXPECT_GE(width, 70 + 10 * static_cast<int>(m[1].str().size() / 2));  // Cyrillic letters are two bytes
    std::vector<int> xs;
    // The expression is kept in a variable because sregex_iterator holds a pointer to it for the
    // whole loop.
    const std::regex label("<text x=\"(\\d+)\" y=\"\\d+\" class=\"axis x\"[^>]*>(\\d{4}-\\d\\d-\\d\\d)<");
    for (auto i = std::sregex_iterator(svg.begin(), svg.end(), label); i != std::sregex_iterator(); ++i)
      xs.push_back(std::stoi((*i)[1]));
    // With fewer than two labels the loop below would compare nothing and pass.
    ASSERT_GE(xs.size(), 2u);
    for (std::size_t i = 1; i < xs.size(); ++i) {
      // Labels come in document order, one panel after the other, so x falls back where the second
      // panel starts. That pair is not a pair of neighbours.
      if (xs[i] < xs[i - 1]) continue;  // the second panel's first label
      EXPECT_GE(xs[i] - xs[i - 1], 66) << "labels meet at " << xs[i];
    }
    std::size_t rects = 0, grid = 0, yLabels = 0;
    for (std::size_t p = svg.find("<rect x="); p != std::string::npos; p = svg.find("<rect x=", p + 1)) ++rects;
    for (std::size_t p = svg.find("class=\"grid\""); p != std::string::npos; p = svg.find("class=\"grid\"", p + 1))
      ++grid;
    for (std::size_t p = svg.find("axis y"); p != std::string::npos; p = svg.find("axis y", p + 1)) ++yLabels;
    EXPECT_EQ(rects, 2u * c.Bars);
    // Both panels together: at least two grid lines and three labels of the scale in each. These
    // are lower bounds, as the number of round steps depends on the largest value.
    EXPECT_GE(grid, 2u * 2);
    EXPECT_GE(yLabels, 2u * 3);
  }
}

}  // namespace
}  // namespace kvt::stncalls
