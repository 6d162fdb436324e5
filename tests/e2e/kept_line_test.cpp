// The line a speed search found, kept in the working directory for the port
// (COM1.stnserv-line) and shared by the programs on it: each run tries it
// with one probe, searches when the exchange's line changed, and keeps what
// it found; a folder it may not write costs a full search and one line on
// standard error, never the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "e2e_rig.h"
#include "link/line_memory.h"

namespace kvt::e2e {
namespace {

constexpr const char* kKept = "COM1.stnserv-line";

RunResult RunOn(const std::string& cwd, const std::string& com1, const std::string& program, const Strings& args,
                const std::string& user = "") {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  if (user.empty()) return testing::Run(Bin(program), args, o);
  Strings as = {"--reuid=" + user, "--regid=" + user, "--clear-groups", "--", Bin(program)};
  as.insert(as.end(), args.begin(), args.end());
  o.env.push_back({"KVT_LOCK_DIR", cwd + "/locks"});
  return testing::Run("/usr/bin/setpriv", as, o);
}

int SpeedProbes(const Exchange& x) {
  const Strings requests = x.Requests(false);
  return static_cast<int>(std::count(requests.begin(), requests.end(), "00"));
}

// One working directory through a sequence of runs of every program on the
// port, the exchange's line changing between some of them: a run on the line
// kept sends one probe, a run on a changed line searches in full (the probe
// on the kept line, then from 2400 bit/s) and finds the exchange's speed.
TEST(KeptLine, EveryProgramTriesTheLineFoundLastAndKeepsTheOneItFinds) {
  const struct {
    const char* program;
    Strings args;
    int speed;
    bool echo;
    int probes;
  } steps[] = {
      {"stnserv", {"/n:1", "/a"}, 19200, true, 4},  // nothing kept yet
      {"stnprog", {"/n:1", "/o:t.dat"}, 19200, true, 1},
      {"stnprog", {"/n:1", "/i:t.dat"}, 19200, true, 1},
      {"linkprobe", {}, 19200, true, 1},
      {"linkprobe", {}, 9600, false, 4},
      {"stnprog", {"/n:1", "/o:t.dat"}, 9600, false, 1},
      {"stnserv", {"/n:1", "/a"}, 9600, false, 1},
      {"stnprog", {"/n:1", "/i:t.dat"}, 19200, true, 5},
      {"stnserv", {"/n:1", "/a"}, 19200, true, 1},
      {"linkprobe", {}, 2400, false, 3},           // the probe at 4800 tells there is no echo
      {"stnserv", {"/n:1", "/a"}, 4800, true, 3},  // the echo come, and the speed changed
  };
  TempDir run;
  int i = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << ++i << ": " << step.program << " at " << step.speed
                                      << (step.echo ? " with echo" : " without echo"));
    TempDir line;
    Strings options = {"--speed", std::to_string(step.speed)};
    if (!step.echo) options.push_back("--no-echo");
    Exchange x(line.path, options);
    ASSERT_TRUE(x.Started());
    const RunResult r = RunOn(run.path, x.Slave(), step.program, step.args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    if (std::string(step.program) == "linkprobe") {
      EXPECT_NE(r.out.find("speed=" + std::to_string(step.speed) + " "), std::string::npos) << r.out;
    }
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_EQ(SpeedProbes(x), step.probes);
    const link::FoundLine kept = link::RecallLine(run / kKept);
    EXPECT_EQ(kept.Speed, static_cast<uint32_t>(step.speed));
    EXPECT_EQ(kept.Echo, step.echo ? link::LineEcho::Present : link::LineEcho::Absent);
  }
}

// A working directory the user may not write: the run does what it was asked
// and says once that the line was not kept; the next run searches again.
TEST(KeptLine, AFolderTheUserMayNotWriteIsToldOnceAndFailsNothing) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const std::string note = Utf8(std::string(kKept) + " не записан: нет права доступа; "_cp +
                                "следующий запуск снова будет искать скорость линии"_cp);
  const struct {
    const char* program;
    Strings args;
    std::string line;  // the line on standard error, once
  } cases[] = {
      {"stnserv", {"/n:1", "/a"}, "Stnserv: " + note + "\n"},
      {"stnprog", {"/n:1"}, "Stnprog: " + note + "\n"},
      {"linkprobe", {}, "linkprobe: " + note + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "locks").c_str(), 0777), 0);
    ASSERT_EQ(chmod((dir / "locks").c_str(), 0777), 0);
    for (int run = 0; run < 2; ++run) {
      TempDir line;
      Exchange x(line.path, {"--speed", "19200"});
      ASSERT_TRUE(x.Started());
      ASSERT_EQ(chmod(x.Slave().c_str(), 0666), 0);
      const RunResult r = RunOn(dir.path, x.Slave(), c.program, c.args, "65534");
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      std::size_t told = 0;
      for (std::size_t at = r.err.find(c.line); at != std::string::npos; at = r.err.find(c.line, at + 1)) ++told;
      EXPECT_EQ(told, 1u) << r.err;
      ASSERT_EQ(x.Stop(), 0);
      EXPECT_EQ(SpeedProbes(x), 4) << "a full search on each run";
      EXPECT_FALSE(std::filesystem::exists(dir / kKept));
      EXPECT_FALSE(std::filesystem::exists(dir / (std::string(kKept) + ".tmp")));
    }
  }
}

}  // namespace
}  // namespace kvt::e2e
