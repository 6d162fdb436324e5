// The README's main job (scripts/main-job.sh, which scripts/run-main.sh runs
// after the build): its files are still there when it has ended, and its
// figures add up: the calls and markers each exchange held are the records
// stored and the markers passed over, and the database holds those records;
// both downloads' calls reach the SQL store, and its report counts them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "e2e_rig.h"
#include "support/dbf_reader.h"

namespace kvt::e2e {
namespace {

// The numbers of every match of the pattern's two groups, in order.
std::vector<std::pair<int, int>> Figures(const std::string& text, const std::string& pattern) {
  std::vector<std::pair<int, int>> out;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  return out;
}

TEST(MainJob, KeepsItsFilesAndItsFiguresAddUp) {
  TempDir dir;
  const std::string out = dir.path + "/job";
  const std::string bin = std::filesystem::path(testing::HurriedBin("stnserv")).parent_path();
  RunOptions o;
  o.timeoutMs = 120000;
  o.env = {{"LANG", "C.UTF-8"}};
  const RunResult r =
      testing::Run("/bin/bash", {std::string(KVT_TEST_SOURCE_DIR) + "/scripts/main-job.sh", bin, out}, o);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* file : {"baza/ats.dbf", "kvt_dat.txt", "Prnom.tmp", "baza/calls.sqlite"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + file)) << file;

  const auto held = Figures(r.out, R"(: (\d+) calls and (\d+) markers in its buffer)");
  const auto done = Figures(r.err, R"(сохранено записей: (\d+) в [^,]+, пропущено меток: (\d+); буфер станции пуст)");
  ASSERT_EQ(held.size(), 2u) << r.out;
  EXPECT_EQ(done, held) << r.err;
  EXPECT_GT(held[0].second, 0) << "the job's buffer has markers";
  EXPECT_EQ(testing::ReadWithDbfread(out + "/baza/ats.dbf").HeaderRecords, held[0].first);
  EXPECT_NE(r.out.find(std::to_string(held[0].first) + " records; header count " + std::to_string(held[0].first)),
            std::string::npos)
      << r.out;
  const int calls = held[0].first + held[1].first;
  EXPECT_NE(r.out.find("добавлено звонков: " + std::to_string(calls) + ", уже были: 0"), std::string::npos) << r.out;
  std::smatch total;
  ASSERT_TRUE(std::regex_search(r.out, total, std::regex(R"(Итого +(\d+) )"))) << r.out;
  EXPECT_EQ(std::stoi(total[1]), calls) << r.out;

  // The README's commands after the main job, run as written in its folder;
  // the report of a date range finds the job's calls.
  const std::string readme = Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/README.md");
  const std::string intro = "```sh\ncd build/main-job\n";
  const std::size_t from = readme.find(intro);
  ASSERT_NE(from, std::string::npos);
  const std::size_t begin = from + intro.size();
  std::istringstream commands(readme.substr(begin, readme.find("```", begin) - begin));
  o.cwd = out;
  int ranged = 0;
  for (std::string line; std::getline(commands, line);) {
    ASSERT_EQ(line.rfind("../bin/", 0), 0u) << line;
    const RunResult c = testing::Run("/bin/bash", {"-c", bin + "/" + line.substr(7)}, o);
    EXPECT_EQ(c.status, 0) << line << "\n" << c.out << c.err;
    if (line.find("--from") == std::string::npos) continue;
    ++ranged;
    std::istringstream rows(c.out);
    int counted = 0;
    std::string row;
    std::getline(rows, row);  // the header
    while (std::getline(rows, row)) counted += std::stoi(row.substr(row.find(',') + 1));
    EXPECT_EQ(counted, calls) << line << "\n" << c.out;
  }
  EXPECT_EQ(ranged, 1);
}

}  // namespace
}  // namespace kvt::e2e
