// A program that opens the line while the answer to another program's
// request is still arriving (that program was killed the moment the exchange
// took its request): the old answer is let end and dropped, so the speed
// search and the identification read the answers to their own requests;
// and one that begins only after the line looked quiet spoils no more than
// one identification, which is asked again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "link/line_speed.h"
#include "link/station_link.h"
#include "sim/loopback_port.h"
#include "sim/sim_core.h"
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

// The in-process exchange behind a line on which the tail of an answer to
// another program arrives just before the first byte is sent (none when the
// tail is empty); it adds up the waits for bytes asked before that byte.
class LateTailPort final : public Port {
 public:
  LateTailPort(sim::SimCore& core, std::vector<uint8_t> tail) : inner_(core), tail_(std::move(tail)) {}
  bool WriteByte(uint8_t byte) override {
    sent_ = true;
    return inner_.WriteByte(byte);
  }
  int ReadByte(int timeoutMs) override {
    if (!sent_) waitedMs_ += timeoutMs;
    if (timeoutMs == 0 && !arrived_) {  // the look for waiting bytes before a send
      arrived_ = true;
      pending_.assign(tail_.begin(), tail_.end());
    }
    if (pending_.empty()) return inner_.ReadByte(timeoutMs);
    const uint8_t b = pending_.front();
    pending_.pop_front();
    return b;
  }
  bool SetSpeed(uint32_t bitsPerSecond) override { return inner_.SetSpeed(bitsPerSecond); }
  void SetModemLines(bool on) override { inner_.SetModemLines(on); }
  void Flush() override {
    pending_.clear();
    inner_.Flush();
  }
  void SaveState() override { inner_.SaveState(); }
  void RestoreState() override { inner_.RestoreState(); }
  int WaitedBeforeSendingMs() const { return waitedMs_; }

 private:
  sim::LoopbackPort inner_;
  std::vector<uint8_t> tail_;
  std::deque<uint8_t> pending_;
  bool arrived_ = false;
  bool sent_ = false;
  int waitedMs_ = 0;
};

// Nothing on its way: the first request goes out after a look of a few byte
// times, not after a byte's time-out.
TEST(StaleAnswer, QuietLineIsLookedAtOnlyBriefly) {
  for (uint16_t lineSpeed : {9600, 19200}) {
    sim::SimCore core({}, lineSpeed);
    uint8_t port, retries, irq;
    uint16_t speed;
    StationLink link(port, retries, irq, speed);
    speed = lineSpeed;
    auto quiet = std::make_unique<LateTailPort>(core, std::vector<uint8_t>{});
    const LateTailPort& seen = *quiet;
    link.UsePort(std::move(quiet));
    EXPECT_EQ(link.Identify(), 16);
    EXPECT_LE(seen.WaitedBeforeSendingMs(), 5) << lineSpeed;
  }
}

TEST(StaleAnswer, OneThatBeginsAfterTheQuietLookIsDroppedAndTheIdentificationAskedAgain) {
  sim::Identity id;
  id.Name = "Late tail";
  sim::SimCore core(id, 19200);
  uint8_t port, retries, irq;
  uint16_t speed;
  StationLink link(port, retries, irq, speed);
  speed = 19200;
  link.UsePort(std::make_unique<LateTailPort>(core, std::vector<uint8_t>{0x21, 0x07, 0x33, 0x10, 0x00, 0x5A}));
  EXPECT_GT(link.Identify(), 16) << DescribeFailure(link.LastFailure());
  EXPECT_EQ(link.StationName, "Late tail");
  int asked = 0;
  for (const auto& e : core.Log()) asked += e.Command == 0x01;
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace kvt::link
