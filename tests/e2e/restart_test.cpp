// stnserv killed (SIGKILL) the moment the exchange takes its read of a
// linked station's number table, and started again at once: the exchange is
// still sending the killed run's answer, and the new run must serve it as
// the exchange it is, at its own speed, and download every record.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_rig.h"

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

TEST(Restart, RunRightAfterAKilledOneServesTheExchange) {
  for (const char* speed : {"9600", "19200"}) {
    SCOPED_TRACE(speed);
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    Exchange x(dir.path, {"--model", "2", "--flags", "0x03", "--speed", speed, "--records", std::to_string(kRecords),
                          "--seed", "5"});
    ASSERT_TRUE(x.Started());
    RunOptions o;
    o.cwd = dir.path;
    o.env = {{"KVT_COM1", x.Slave()}, {"LANG", "C.UTF-8"}};
    testing::Child killed;
    ASSERT_TRUE(killed.Start(Bin("stnserv"), {"/n:1", "/b:1"}, o));
    ASSERT_TRUE(AwaitRequest(x, "4001", 20000));
    killed.Kill();

    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/b:1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("сохранено записей: " + std::to_string(kRecords)), std::string::npos) << r.err;
    x.Stop();
    EXPECT_TRUE(x.Kept().empty());
  }
}

}  // namespace
}  // namespace kvt::e2e
