// A program that opens the line while the answer to another program's
// request is still arriving (that program was killed the moment the exchange
// took its request): the old answer is let end and dropped, so the speed
// search and the identification read the answers to their own requests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "link/line_speed.h"
#include "link/station_link.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace kvt::link {
namespace {

// Sends a request at the exchange's speed as the ended program did, and
// closes the line once the exchange has logged it, its answer on the way.
bool LeaveRequest(const std::string& slave, uint32_t speed, const std::vector<uint8_t>& request,
                  const std::string& log) {
  const int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  speed_t code;
  if (fd < 0 || tcgetattr(fd, &t) != 0 || !TermiosSpeedCode(speed, code)) return false;
  cfmakeraw(&t);
  cfsetispeed(&t, code);
  cfsetospeed(&t, code);
  tcsetattr(fd, TCSANOW, &t);
  bool sent = write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size());
  const int64_t deadline = clock::Real().NowUs() + 2000000;
  while (sent && testing::Slurp(log).empty() && clock::Real().NowUs() < deadline) clock::Real().SleepUs(200);
  close(fd);
  return sent && !testing::Slurp(log).empty();
}

TEST(StaleAnswer, OpeningLetsTheOldAnswerEndAndDropsIt) {
  const struct {
    const char* name;
    uint32_t speed;
    std::vector<uint8_t> request;
  } cases[] = {
      {"number table at 9600", 9600, {0x40, 0x01}},
      {"number table at 19200", 19200, {0x40, 0x01}},
      {"identification at 2400", 2400, {0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string log = dir / "requests.log";
    testing::Stnsim sim;
    ASSERT_TRUE(sim.Start({"--model", "2", "--flags", "3", "--name", "Stale answer test", "--speed",
                           std::to_string(c.speed), "--log", log}));
    ASSERT_TRUE(LeaveRequest(sim.Slave(), c.speed, c.request, log));
    setenv("KVT_COM1", sim.Slave().c_str(), 1);
    uint8_t port, retries, irq;
    uint16_t speed;
    StationLink link(port, retries, irq, speed);
    EXPECT_GT(link.Identify(), 16) << DescribeFailure(link.LastFailure());
    EXPECT_EQ(link.Model, 2);
    EXPECT_EQ(link.StationName, "Stale answer test");
    EXPECT_EQ(link.LineSpeed(), c.speed);
    unsetenv("KVT_COM1");
  }
}

}  // namespace
}  // namespace kvt::link
