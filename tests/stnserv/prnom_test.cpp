#include "stnserv/prnom.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "serv_rig.h"

using namespace kvt;
using namespace kvt::testing;

TEST(Prnom, HardwareNumbers) {
  struct Case {
    int Station, Entry, Number;
  } cases[] = {{0, 0, 200},   {0, 99, 299},  {1, 0, 300},   {2, 99, 499}, {0, 100, 520},
               {0, 103, 523}, {1, 100, 524}, {2, 100, 528}, {2, 103, 531}};
  for (const Case& c : cases) EXPECT_EQ(stnserv::HardwareNumber(c.Station, c.Entry), c.Number);
}

// Mask 0x05: station 0's table of 208 bytes (104 entries) and then station
// 2's, nothing of station 1; an odd last byte is one more entry; an earlier,
// longer file leaves nothing behind.
TEST(Prnom, ListForStationMaskFive) {
  ServRig rig(2, 0x05, 2);
  ASSERT_TRUE(rig.Identify());
  sim::Bytes table0;
  for (int j = 0; j < 104; ++j) table0.insert(table0.end(), {0x34, 0x02});
  table0[2] = table0[3] = 0;               // entry 1: no number
  table0[206] = 0xA5, table0[207] = 0x00;  // entry 103
  rig.core.Tables().Numbers(0) = table0;
  rig.core.Tables().Numbers(1) = {0x11, 0x01};
  rig.core.Tables().Numbers(2) = {0x34, 0x02, 0xA5, 0x00, 0x07};
  std::string old;
  for (int i = 0; i < 400; ++i) old += "999 9999\r\n";
  std::ofstream("Prnom.tmp", std::ios::binary) << old;

  ASSERT_TRUE(stnserv::WritePrnomList(rig.s));
  EXPECT_EQ(rig.err.Code, 0);
  auto lines = CrLfLines(Slurp("Prnom.tmp"));
  ASSERT_EQ(lines.size(), 107u);
  EXPECT_EQ(lines[0], "200 1234");
  EXPECT_EQ(lines[1], "201     ");
  EXPECT_EQ(lines[99], "299 1234");
  EXPECT_EQ(lines[100], "520 1234");
  EXPECT_EQ(lines[103], "523  105");
  EXPECT_EQ(lines[104], "400 1234");
  EXPECT_EQ(lines[105], "401  105");
  EXPECT_EQ(lines[106], "402   17");
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"01", "84", "4001", "84", "4001"}));
  std::vector<sim::Bytes> selects;
  for (const auto& e : rig.core.Log())
    if (e.Command == 0x84) selects.push_back(e.Data);
  EXPECT_EQ(selects, (std::vector<sim::Bytes>{{}, {2}}));  // station 0: no data byte goes out
}

TEST(Prnom, Failures) {
  {
    ServRig rig(3, 0x01, 1);
    ASSERT_TRUE(rig.Identify());
    rig.Fault("silence:84:1:0");
    EXPECT_FALSE(stnserv::WritePrnomList(rig.s));
    EXPECT_EQ(rig.err.Code, common::ERR_COM);
    EXPECT_STREQ(rig.err.Detail, "");
  }
  {
    ServRig rig(3, 0x01, 1);
    ASSERT_TRUE(rig.Identify());
    std::filesystem::create_directory("Prnom.tmp");
    EXPECT_FALSE(stnserv::WritePrnomList(rig.s));
    EXPECT_EQ(rig.err.Code, common::ERR_FILE_OPEN);
    EXPECT_STREQ(rig.err.Place, "Stnserv");
    EXPECT_STREQ(rig.err.Detail, "Prnom.tmp");
  }
}

// A list that fails midway, on the line or on a full disk (here: a file-size
// limit below the new list's size), leaves the old list whole and no
// temporary file beside it.
TEST(Prnom, FailureMidwayKeepsTheOldList) {
  const struct {
    const char* Name;
    const char* Fault;  // rule for the exchange's answers, or null
    rlim_t SizeLimit;   // 0: none
    int16_t Code;
  } cases[] = {
      {"second table unreadable", "silence:4001:2:0", 0, common::ERR_COM},
      {"disk full", nullptr, 1500, common::ERR_FILE_WRITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ServRig rig(2, 0x03, 2);
    ASSERT_TRUE(rig.Identify());
    sim::Bytes table;
    for (int j = 0; j < 104; ++j) table.insert(table.end(), {0x34, 0x02});
    rig.core.Tables().Numbers(0) = rig.core.Tables().Numbers(1) = table;
    if (c.Fault) rig.Fault(c.Fault);
    const std::string old = "200 1111\r\n201 2222\r\n";
    std::ofstream("Prnom.tmp", std::ios::binary) << old;

    // In a child, so that the limit stays with it; its exit status is the code.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.SizeLimit, c.SizeLimit};
      if (c.SizeLimit) setrlimit(RLIMIT_FSIZE, &limit);
      const bool written = stnserv::WritePrnomList(rig.s);
      _exit(written ? 100 : rig.err.Code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Code);
    EXPECT_EQ(Slurp("Prnom.tmp"), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Prnom.tmp"});
  }
}
