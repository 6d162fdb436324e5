/*
 * Feeds argument lists to ParseCmdLine and checks the return value, the error code left in
 * ErrReport and the fields of CmdLineOpts. Parse makes a new options object and report on each
 * call, so no case sees values from an earlier one.
 */
#include "common/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/err_report.h"

using namespace kvt::common;

namespace {

struct Parsed {
  CmdLineOpts opts;
  ErrReport err;
  int16_t result = 0;
};

// The window mode is set before parsing, so a test can tell a mode the parser left alone from one
// it set. The strings in args must outlive the call, since argv points into them.
Parsed Parse(std::vector<std::string> args, int16_t dialogBefore = 0) {
  Parsed p;
  p.err.SetWindowMode(dialogBefore);
  std::vector<const char*> argv{"stnserv"};
  for (auto& a : args) argv.push_back(a.c_str());
  p.result = ParseCmdLine(p.opts, static_cast<int>(argv.size()), argv.data(), p.err);
  return p;
}

}  // namespace

TEST(ParseCmdLine, NoArgumentsFailsAndLeavesWindowMode) {
  auto p = Parse({}, 1);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.err.Code, 3);
  EXPECT_STREQ(p.err.Place, "ParseCmdLine");
  EXPECT_EQ(p.err.InWindow, 1);
}

TEST(ParseCmdLine, AcceptedAndRejectedValues) {
  struct Case {
    std::vector<std::string> args;
    int16_t result;
  };
  // One bad word fails the whole line even when a good one follows, as in "abc /a", while the
  // letter in /x:5 passes.
  const Case cases[] = {
      {{"/?"}, 0},    {{"/x:5"}, 1},    {{"abc", "/a"}, 0}, {{"/n:5"}, 0},  {{"/n:0"}, 1},
      {{"/n:-1"}, 0}, {{"/q:2"}, 0},    {{"/q:0"}, 1},      {{"/r:0"}, 0},  {{"/r:6"}, 0},
      {{"/r:5"}, 1},  {{"/s:1200"}, 0}, {{"/S:19200"}, 1},  {{"/b"}, 0},    {{"/b:3"}, 1},
      {{"/b:4"}, 0},  {{"-D"}, 1},      {{"/n=2"}, 1},      {{"/n: 3"}, 1}, {{"/"}, 1},
  };
  for (const auto& c : cases) {
    auto p = Parse(c.args);
    EXPECT_EQ(p.result, c.result) << c.args[0];
    EXPECT_EQ(p.err.Code, c.result ? 0 : 3) << c.args[0];
  }
}

TEST(ParseCmdLine, NarrowMembersChangeOnlyForAcceptedValues) {
  auto p = Parse({"/n:2", "/n:0", "/q:2", "/r:6", "/s:1200", "/b:7"});
  // A rejected number still lands in its Opt member: /q:2 gives OptQ 2 but leaves Irq at 255. /n:0
  // sets OptN to 0 and keeps the PortIndex of 1 from /n:2.
  EXPECT_EQ(p.opts.OptN, 0);
  EXPECT_EQ(p.opts.PortIndex, 1);
  EXPECT_TRUE(p.opts.Given & GIVEN_PORT);
  EXPECT_EQ(p.opts.OptQ, 2);
  EXPECT_EQ(p.opts.Irq, 255);
  EXPECT_EQ(p.opts.OptR, 6);
  EXPECT_EQ(p.opts.Retries, 0);
  EXPECT_EQ(p.opts.OptS, 1200);
  EXPECT_EQ(p.opts.Speed, 0);
  EXPECT_EQ(p.opts.OptB, 7);

  auto q = Parse({"/n:5"});
  EXPECT_EQ(q.opts.OptN, 5);
  EXPECT_EQ(q.opts.PortIndex, 0);
  EXPECT_EQ(q.opts.Given, 0);

  auto d = Parse({"/a"});
  EXPECT_EQ(d.opts.OptR, 2);
  EXPECT_EQ(d.opts.Irq, 255);
}

TEST(ParseCmdLine, DialogNamesAndFlags) {
  // The error from /? does not stop the parsing, so /d after it still turns the window mode on.
  auto p = Parse({"/?", "/d"});
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.err.InWindow, 1);

  auto e = Parse({"-E", "/o:" + std::string(45, 'x'), "/i:baza\\In.dat", "/t", "/w", "/f", "/a"});
  EXPECT_EQ(e.result, 1);
  // No /d is given here; -E alone sets OptD.
  EXPECT_EQ(e.opts.OptD, 1);
  EXPECT_EQ(e.opts.OptE, 1);
  EXPECT_EQ(std::string(e.opts.OutName), std::string(39, 'x'));
  EXPECT_STREQ(e.opts.InName, "baza\\In.dat");
  EXPECT_EQ(e.opts.Given, GIVEN_DIALOG | GIVEN_OUTNAME | GIVEN_INNAME);
  EXPECT_EQ(e.opts.OptT + e.opts.OptW + e.opts.OptF + e.opts.OptA + e.opts.OptO + e.opts.OptI, 6);
}
