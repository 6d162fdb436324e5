// stnserv killed (SIGKILL) or stopped (SIGTERM) the moment the exchange
// takes one of its requests, each kind in turn, and started again at once:
// the exchange may still be sending the ended run's answer, and the new run
// must serve it as the exchange it is, at its own speed, and leave every
// record in the database exactly once.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "e2e_rig.h"
#include "support/dbf_reader.h"

namespace kvt::e2e {
namespace {

constexpr int kRecords = 5;

// Waits until the exchange has logged the request, at most ms.
bool AwaitRequest(const Exchange& x, const std::string& code, int ms) {
  for (const long deadline = testing::NowMsec() + ms; testing::NowMsec() < deadline; usleep(200)) {
    for (const std::string& r : x.Requests())
      if (r == code) return true;
  }
  return false;
}

struct RestartCase {
  const char* Request;  // as the exchange logs it: the speed probe, identification, clock, select, ...
  int Signal;
  const char* Speed;
  // 2 (two linked stations) for their requests; a model 1 ends its download
  // at the empty buffer at once.
  const char* Model;
};

const RestartCase kCases[] = {
    {"00", SIGKILL, "9600", "1"},    {"00", SIGTERM, "19200", "1"}, {"01", SIGKILL, "19200", "1"},
    {"01", SIGTERM, "9600", "1"},    {"85", SIGKILL, "9600", "1"},  {"85", SIGTERM, "19200", "1"},
    {"84", SIGKILL, "19200", "2"},   {"84", SIGTERM, "9600", "2"},  {"4001", SIGKILL, "9600", "2"},
    {"4001", SIGTERM, "19200", "2"}, {"02", SIGKILL, "19200", "1"}, {"02", SIGTERM, "9600", "1"},
    {"03", SIGKILL, "9600", "1"},    {"03", SIGTERM, "19200", "1"},
};

void PrintTo(const RestartCase& c, std::ostream* out) {
  *out << (c.Signal == SIGKILL ? "SIGKILL" : "SIGTERM") << " at " << c.Request << ", " << c.Speed << " bit/s";
}

class Restart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(Restart, RunRightAfterAKilledOneServesTheExchange) {
  const RestartCase& c = GetParam();
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  Exchange x(dir.path, {"--model", c.Model, "--flags", std::string(c.Model) == "2" ? "0x03" : "0", "--speed", c.Speed,
                        "--records", std::to_string(kRecords), "--seed", "5"});
  ASSERT_TRUE(x.Started());
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", x.Slave()}, {"LANG", "C.UTF-8"}};
  testing::Child ended;
  ASSERT_TRUE(ended.Start(Bin("stnserv"), {"/n:1", "/t", "/b:1"}, o));
  ASSERT_TRUE(AwaitRequest(x, c.Request, 20000));
  ended.Signal(c.Signal);
  ASSERT_NE(ended.Wait(10000), -1);

  const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/b:1"}, 30000, HurriedServ());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  x.Stop();
  EXPECT_TRUE(x.Kept().empty());
  EXPECT_EQ(testing::JoinedRecords(dir / "baza/ats.dbf").size(), static_cast<std::size_t>(kRecords));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, Restart, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(info.param.Signal == SIGKILL ? "kill" : "term") + "_at_" + info.param.Request + "_" +
         info.param.Speed;
});

}  // namespace
}  // namespace kvt::e2e
