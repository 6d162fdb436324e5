// The exchange core on the byte level: requests in, echo and answers out.
#include "sim/sim_core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "clock/clock.h"
#include "link/frame.h"
#include "sim/station_clock.h"
#include "text/cp866.h"

namespace kvt::sim {
namespace {

// The speed at which a core with default settings understands its requests; other speeds are
// passed explicitly.
constexpr uint32_t kSpeed = 9600;

// Feeds the request byte by byte and takes all the output it caused. Clearing the output keeps one
// call's echo and answer out of the next call's result.
Bytes Send(SimCore& core, const Bytes& request, uint32_t speed = kSpeed) {
  for (uint8_t b : request) core.Receive(b, speed, clock::NowUs());
  Bytes out(core.Output().begin(), core.Output().end());
  core.Output().clear();
  return out;
}

// Encodes with the core's own key, so the core recovers the plain data when it takes the key off
// again.
Bytes Request(SimCore& core, uint8_t command, const Bytes& data = {}) {
  return link::frame::EncodeRequest(command, data.data(), static_cast<int>(data.size()), core.Id().Key);
}

// The plain data of the answer frame in `wire` (after `skip` echo bytes); -1
// in length when it is not a valid frame.
struct Answer {
  int length = -1;
  Bytes data;
};
// Hands the wire bytes to ReadAnswer one at a time, with -1 once they run out. Leftover bytes
// override the result with -2, so a valid frame followed by garbage does not pass for a good
// answer.
Answer Decode(const Bytes& wire, uint8_t key, size_t skip = 0) {
  size_t pos = skip;
  uint8_t buffer[256] = {};
  Answer a;
  a.length = link::frame::ReadAnswer([&] { return pos < wire.size() ? wire[pos++] : -1; }, key, buffer);
  if (a.length >= 0) a.data.assign(buffer, buffer + a.length);
  if (pos != wire.size()) a.length = -2;  // bytes left over
  return a;
}

// Turns the echo off and returns the same core, so the call can stand inside Send; the wire then
// holds the answer alone.
SimCore& Quiet(SimCore& core) {
  core.SetEcho(false);
  return core;
}

TEST(SimCore, EchoesEveryByteAtAnySpeed) {
  SimCore core;
  EXPECT_EQ(Send(core, {0x00}, 2400), (Bytes{0x00}));  // echo, no answer at another speed
  EXPECT_EQ(Send(core, {0x00}), (Bytes{0x00, 0x00}));  // echo and the probe's answer
  core.SetEcho(false);
  EXPECT_EQ(Send(core, {0x00}), (Bytes{0x00}));
  EXPECT_EQ(Send(core, {0x00}, 19200), Bytes{});
  // Each of the four bytes is logged, including those that came at another speed; these are marked
  // as garbled and get no answer.
  ASSERT_EQ(core.Log().size(), 4u);
  EXPECT_TRUE(core.Log()[0].Garbled);
  EXPECT_FALSE(core.Log()[1].Garbled);
}

// The answer is a 16-byte head followed by the name and its closing zero. The three CP866 letters
// make 16 + 3 + 1 = 20 data bytes, and the frame adds a length byte in front and a checksum
// behind.
TEST(SimCore, IdentificationLayout) {
  Identity id;
  id.Model = 2;
  id.Version = "12.3";
  id.Flags = 0x06;
  id.Trunks = 5;
  id.Extensions = 24;
  id.Key = 0x5A;
  id.UnitSeconds = 0;
  id.BytePause = 3;
  id.FactoryNumber = 0x1234;
  id.Name = "Цех"_cp;
  SimCore core(id);
  core.SetClock(7365, 7549);
  const Bytes wire = Send(Quiet(core), {0x01});
  ASSERT_EQ(wire.size(), 1u + 20 + 1);
  EXPECT_EQ(wire[0], 20);
  // Offset 11 in the data is a plain zero, as the decoded head below shows, and on the line it
  // appears as the key. A reader can thus learn the key from the frame itself.
  EXPECT_EQ(wire[1 + 11], 0x5A);  // the key travels as itself
  const Answer a = Decode(wire, 0x5A);
  ASSERT_EQ(a.length, 20);
  const Bytes head(a.data.begin(), a.data.begin() + 16);
  EXPECT_EQ(head[0] | head[1] << 8, 7365);
  // The clock goes on running after SetClock, so the time may have moved by a unit or two.
  EXPECT_NEAR(head[2] | head[3] << 8, 7549, 2);
  EXPECT_EQ(Bytes(head.begin() + 4, head.end()),
            (Bytes{0x06, 0x02, 0x23, 0x01, 5, 24, 3, 0x00, 0x00, 0x00, 0x34, 0x12}));
  EXPECT_EQ(std::string(a.data.begin() + 16, a.data.end()), std::string("Цех"_cp) + '\0');

  // Ten bytes stop short of the key at offset 11; Decode works here because it is given the key.
  core.SetIdentificationLength(10);
  EXPECT_EQ(Decode(Send(core, {0x01}), 0x5A).length, 10);
}

// The first byte holds the last digit of the major number above the minor number, the second the
// remaining major digits: 123.4 gives 3 and 4 as 0x34, then 12 as 0x12. The minor number has a
// single nibble, so 7.15 fits as 0x7F and 7.16 is refused.
TEST(SimCore, VersionBytes) {
  const struct {
    const char* text;
    bool ok;
    uint8_t b6, b7;
  } cases[] = {{"9.5", true, 0x95, 0x00},   {"10.0", true, 0x00, 0x01}, {"12.2", true, 0x22, 0x01},
               {"123.4", true, 0x34, 0x12}, {"7.15", true, 0x7F, 0x00}, {"7.16", false, 0, 0},
               {"12", false, 0, 0},         {".5", false, 0, 0},        {"1a.2", false, 0, 0}};
  for (const auto& c : cases) {
    uint8_t b6 = 0, b7 = 0;
    EXPECT_EQ(VersionBytes(c.text, b6, b7), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(b6, c.b6) << c.text;
    EXPECT_EQ(b7, c.b7) << c.text;
  }
}

TEST(SimCore, RequestFramesAreUnkeyedAndChecked) {
  Identity id;
  id.Key = 0x21;
  SimCore core(id);
  Quiet(core);
  // 0x85 with day 0x0102, units 0x0003 (keyed on the line).
  EXPECT_EQ(Decode(Send(core, Request(core, 0x85, {0x02, 0x01, 0x03, 0x00})), 0x21).length, 0);
  // Three bytes arrive although four were given: the encoder drops the trailing zero, and the core
  // takes the missing high byte of the units as zero.
  EXPECT_EQ(core.Log().back().Data, (Bytes{0x02, 0x01, 0x03}));
  uint16_t day = 0, units = 0;
  core.ReadClock(day, units);
  EXPECT_EQ(day, 0x0102);
  EXPECT_LE(units - 3, 2);

  Bytes bad = Request(core, 0x85, {0x05});
  // One flipped bit in the last byte spoils the checksum; the core stays silent and only the log
  // tells of the request.
  bad.back() ^= 0x01;
  EXPECT_EQ(Send(core, bad), Bytes{});
  EXPECT_TRUE(core.Log().back().BadChecksum);

  // A request left unfinished is given up after a pause; the next starts afresh.
  core.Receive(0x84, kSpeed, clock::NowUs() - 5000000);
  EXPECT_EQ(Decode(Send(core, {0x01}), 0x21).length, 16);

  EXPECT_EQ(Send(core, {0x7E}), Bytes{});  // first byte of a two-byte command
  EXPECT_EQ(Send(core, {0x01}), Bytes{});  // 0x7E01 is not a request of this exchange
  EXPECT_TRUE(core.Log().back().Unknown);
  // Cuts the time stamp off at the first space, since it differs from run to run.
  EXPECT_EQ(FormatLogEntry(core.Log().back()).substr(FormatLogEntry(core.Log().back()).find(' ')), " 7E01 unknown");
}

TEST(SimCore, ClockRuns) {
  SimCore core;
  uint16_t day = 0, units = 0;
  core.ReadClock(day, units);
  uint16_t hostDay = 0, hostUnits = 0;
  SecondsToDayUnits(HostLocalSeconds(), 6, hostDay, hostUnits);
  EXPECT_EQ(day, hostDay);
  // The core was read before the host, so the host may be one unit ahead.
  EXPECT_LE(hostUnits - units, 1);
  core.SetClockOffset(-600);
  core.ReadClock(day, units);
  // -600 seconds are 100 units of 6 seconds. Counting days as 14400 units keeps the comparison
  // right when the offset crosses midnight.
  EXPECT_NEAR((day * 14400 + units), (hostDay * 14400 + hostUnits) - 100, 2);
}

// Command 3 first drops the record fetched before and then sends the next one; command 2 sends the
// current one again. A record therefore stays in the buffer until the request after it confirms
// that it was received.
TEST(SimCore, CallBufferIsReadAndDropped) {
  SimCore core;
  Quiet(core);
  core.Records() = {{1, 0, 0, 0, 0, 0, 20, 1}, {2, 0, 0, 0, 0, 0, 21, 2, 0x12, 0x30}, {3, 0, 0, 0, 0, 0, 22, 3}};
  const uint8_t key = core.Id().Key;
  auto fetch = [&](uint8_t c) { return Decode(Send(core, {c}), key).data; };
  EXPECT_EQ(fetch(0x03), core.Records()[0]);  // nothing fetched yet: nothing dropped
  EXPECT_EQ(fetch(0x02), core.Records()[0]);  // 2 drops nothing
  EXPECT_EQ(fetch(0x03), (Bytes{2, 0, 0, 0, 0, 0, 21, 2, 0x12, 0x30}));
  EXPECT_EQ(core.Records().size(), 2u);
  // This fetch drops record 2 and sends record 3; the next drops record 3 and finds the buffer
  // empty.
  EXPECT_EQ(fetch(0x03)[0], 3);
  EXPECT_EQ(fetch(0x03), Bytes{});
  EXPECT_TRUE(core.Records().empty());
  EXPECT_EQ(fetch(0x03), Bytes{});

  core.Records() = {{9, 0, 0, 0, 0, 0, 20, 1}};
  core.SetBusyFetches(2);
  EXPECT_EQ(fetch(0x02), Bytes{});
  EXPECT_EQ(fetch(0x03), Bytes{});  // busy answers are no records: nothing dropped
  EXPECT_EQ(fetch(0x02)[0], 9);
}

// Flags 0x05 has bits 0 and 2 set, so stations 0 and 2 have number tables and station 1 has an
// empty one. A table is 104 words, 208 bytes.
TEST(SimCore, NumberTablesOfLinkedStations) {
  Identity id;
  id.Model = 2;
  id.Flags = 0x05;
  SimCore core(id);
  Quiet(core);
  const uint8_t key = id.Key;
  EXPECT_EQ(core.Tables().Numbers(0).size(), 208u);
  EXPECT_TRUE(core.Tables().Numbers(1).empty());
  // Command 0x84 selects the station that the two-byte command 0x4001 then reads. Sent without
  // data, it goes back to station 0.
  EXPECT_EQ(Decode(Send(core, Request(core, 0x84, {0x02})), key).length, 0);
  const Answer a = Decode(Send(core, {0x40, 0x01}), key);
  ASSERT_EQ(a.length, 208);
  EXPECT_EQ(a.data[0] | a.data[1] << 8, 0x04AA);                  // entry 0: 400
  EXPECT_EQ(a.data[2 * 100] | a.data[2 * 100 + 1] << 8, 0x0528);  // entry 100: 528
  EXPECT_EQ(a.data[2 * 8] | a.data[2 * 8 + 1] << 8, 0);           // an unused entry
  EXPECT_EQ(Decode(Send(core, Request(core, 0x84, {})), key).length, 0);
  EXPECT_EQ(core.SelectedStation(), 0);
}

// Each case sends 0x84 with empty data, whose normal answer is 00 00, length and checksum, as the
// untouched last case shows. A cut answer loses its last byte, which for an empty answer leaves
// the same single byte as lengthonly.
TEST(SimCore, Faults) {
  const struct {
    const char* rule;
    uint8_t command;
    Bytes wire;  // what goes out, without echo, key 0
  } cases[] = {
      {"checksum:84", 0x84, {0x00, 0x01}},
      {"silence:84", 0x84, {}},
      {"nonempty:84", 0x84, {0x01, 0x00, 0x00}},
      {"stray:84", 0x84, {0xA5, 0x5A, 0x00, 0x00}},
      {"cut:84", 0x84, {0x00}},
      {"vanish:any", 0x84, {}},
      {"lengthonly:84", 0x84, {0x00}},
      {"checksum:01:2", 0x84, {0x00, 0x00}},  // other request: untouched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    Identity id;
    id.Key = 0;
    SimCore core(id);
    Quiet(core);
    FaultRule rule;
    ASSERT_TRUE(ParseFaultRule(c.rule, rule));
    core.AddFault(rule);
    EXPECT_EQ(Send(core, {c.command, 0x00, 0x00}), c.wire);
    EXPECT_EQ(core.Vanished(), std::string(c.rule) == "vanish:any");
  }
  FaultRule bad;
  // Refused in turn: an unknown fault, a missing command, a command that is not hex, and a first
  // request of 0, since requests are counted from 1.
  EXPECT_FALSE(ParseFaultRule("loud:84", bad));
  EXPECT_FALSE(ParseFaultRule("silence", bad));
  EXPECT_FALSE(ParseFaultRule("silence:zz", bad));
  EXPECT_FALSE(ParseFaultRule("silence:84:0", bad));
}

TEST(SimCore, FaultsHitTheChosenRequestsOnly) {
  SimCore core;
  Quiet(core);
  FaultRule rule;
  // The last two numbers are the first request hit and how many are hit: from the second on, two
  // of them, so requests 2 and 3 fail. The probe sent afterwards has another command and is left
  // alone.
  ASSERT_TRUE(ParseFaultRule("silence:01:2:2", rule));
  core.AddFault(rule);
  std::string pattern;
  for (int i = 0; i < 5; ++i) pattern += Send(core, {0x01}).empty() ? 'x' : 'o';
  Send(core, {0x00});
  EXPECT_EQ(pattern, "oxxoo");
  EXPECT_EQ(core.Log()[1].Fault, "silence");
  EXPECT_EQ(core.Log()[5].Fault, "");

  // A count of 0 has no end: from the third request on every answer is spoilt.
  ASSERT_TRUE(ParseFaultRule("checksum:any:3:0", rule));
  SimCore all;
  all.AddFault(rule);
  Quiet(all);
  pattern.clear();
  for (int i = 0; i < 5; ++i) pattern += Decode(Send(all, {0x01}), all.Id().Key).length >= 0 ? 'o' : 'x';
  EXPECT_EQ(pattern, "ooxxx");
}

// Time is printed in seconds rounded to milliseconds, so 1234567 us becomes 1.235. One-byte
// commands take two hex digits, two-byte ones four. The speed is shown only for garbled entries:
// the last line omits it although LineSpeed is still 2400.
TEST(SimCore, LogLines) {
  LogEntry e;
  e.TimeUs = 1234567;
  e.Command = 0x85;
  e.Data = {0x12, 0x0A};
  EXPECT_EQ(FormatLogEntry(e), "1.235 85 12 0A");
  e.Data.clear();
  e.Command = 0x00;
  e.Garbled = true;
  e.LineSpeed = 2400;
  EXPECT_EQ(FormatLogEntry(e), "1.235 00 garbled@2400");
  e.Garbled = false;
  e.Command = 0x4001;
  e.Fault = "cut";
  EXPECT_EQ(FormatLogEntry(e), "1.235 4001 fault=cut");
}

}  // namespace
}  // namespace kvt::sim
