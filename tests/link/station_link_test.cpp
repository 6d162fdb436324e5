// The station link against the virtual exchange, wired in-process.
#include "link/station_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clock/fake_clock.h"
#include "clock/ticks.h"
#include "link/protocol.h"
#include "sim/loopback_port.h"
#include "sim/sim_core.h"
#include "text/cp866.h"

namespace kvt::link {
namespace {

using sim::FaultRule;
using sim::Identity;

// A link wired to a simulated exchange. The link holds references to port, retries, irq and speed,
// so a test can change them between calls. It is declared last and therefore destroyed first,
// while the core and the trace that its port uses still exist.
struct Rig {
  explicit Rig(const Identity& id = {}, uint32_t exchangeSpeed = 9600) : core(id, exchangeSpeed) {
    link.UsePort(std::make_unique<sim::LoopbackPort>(core, &trace));
  }

  // The fault text is kind, command, the request it starts with and how many it hits; in these
  // tests a count of 0 goes on without end. A failed ASSERT here leaves only this helper, and the
  // test continues.
  void Fault(const char* text) {
    FaultRule rule;
    ASSERT_TRUE(sim::ParseFaultRule(text, rule)) << text;
    core.AddFault(rule);
  }

  // Requests the exchange understood, as "01", "85", "4001".
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& e : core.Log()) {
      // Requests garbled by a wrong line speed are left out, so the lists compared in the tests
      // show only what the exchange could read.
      if (e.Garbled) continue;
      char hex[8];
      std::snprintf(hex, sizeof hex, e.Command >= 0x100 ? "%04X" : "%02X", e.Command);
      out.push_back(hex);
    }
    return out;
  }

  int GarbledProbesAt(uint32_t speed) const {
    int n = 0;
    // Each matching log entry adds 1: garbled, with command 0, sent at the given speed.
    for (const auto& e : core.Log()) n += e.Garbled && e.Command == 0 && e.LineSpeed == speed;
    return n;
  }

  sim::SimCore core;
  std::string trace;
  // None of these is a default value, so the constructor test can tell that the link wrote them.
  uint8_t port = 9, retries = 9, irq = 9;
  uint16_t speed = 9;
  StationLink link{port, retries, irq, speed};
};

using Strings = std::vector<std::string>;

TEST(StationLink, ConstructorWritesTheLinkDefaults) {
  Rig rig;
  EXPECT_EQ(rig.port, 0);
  EXPECT_EQ(rig.retries, 2);
  EXPECT_EQ(rig.irq, 255);
  EXPECT_EQ(rig.speed, 0);
  EXPECT_EQ(rig.link.Model, 1);
  EXPECT_EQ(rig.link.Version, "10.0");
  EXPECT_EQ(rig.link.UnitSeconds, 6);
  EXPECT_EQ(rig.link.FrameKey, 0);
}

TEST(StationLink, IdentifyTakesTheKeyAndEveryField) {
  Identity id;
  id.Model = 2;
  id.Version = "12.3";
  id.Flags = 0x05;
  id.Trunks = 4;
  id.Extensions = 16;
  id.Key = 0x5A;
  id.UnitSeconds = 2;
  id.BytePause = 1;
  id.FactoryNumber = 4321;
  id.Name = "Склад №2"_cp;
  Rig rig(id);
  rig.core.SetClock(7365, 22647);

  const int n = rig.link.Identify();
  // 16 bytes of fixed part, 8 characters of the name in CP866, and its closing zero byte.
  ASSERT_EQ(n, 16 + 8 + 1);
  const StationLink& l = rig.link;
  EXPECT_EQ(l.FrameKey, 0x5A);
  EXPECT_EQ(l.Model, 2);
  EXPECT_EQ(l.StationFlags, 0x05);
  EXPECT_EQ(l.Version, "12.3");
  EXPECT_EQ(l.Trunks, 4);
  EXPECT_EQ(l.Extensions, 16);
  EXPECT_EQ(l.BytePause, 1);
  EXPECT_EQ(l.UnitSeconds, 2);
  EXPECT_EQ(l.FactoryNumber, 4321);
  EXPECT_EQ(l.StationDay, 7365);
  EXPECT_NEAR(l.StationTime, 22647, 2);
  // Byte 11 is 0 before keying, so on the wire it is the key itself. With key 0x5A the link reads
  // 5A there, and 5A XOR 5A leaves 0.
  EXPECT_EQ(l.Buffer()[11], 0);  // the key byte reads 0 once the key is removed
  EXPECT_STREQ(reinterpret_cast<const char*>(l.Buffer()) + 16, "Склад №2"_cp);
  EXPECT_EQ(l.LineSpeed(), 9600u);
  EXPECT_TRUE(l.PortOpen());
}

TEST(StationLink, VersionTexts) {
  const struct {
    const char* sent;
    const char* read;
  } cases[] = {{"9.5", "9.5"}, {"10.0", "10.0"}, {"12.2", "12.2"}, {"123.4", "123.4"}, {"3.15", "3.15"}};
  for (const auto& c : cases) {
    Identity id;
    id.Version = c.sent;
    Rig rig(id);
    ASSERT_EQ(rig.link.Identify(), 16);
    EXPECT_EQ(rig.link.Version, c.read);
  }
}

TEST(StationLink, ShortIdentificationReadsZerosBeyondItsEnd) {
  Identity id;
  id.Key = 0;  // byte 11 lies beyond the answer: an exchange without a key
  id.FactoryNumber = 777;
  id.UnitSeconds = 10;
  Rig rig(id);
  // Bytes 0 to 9 arrive and the rest read as 0. The factory number 777 is lost, and the unit of 10
  // seconds becomes 0, which in turn is taken as 6.
  rig.core.SetIdentificationLength(10);
  ASSERT_EQ(rig.link.Identify(), 10);
  EXPECT_EQ(rig.link.FactoryNumber, 0);
  EXPECT_EQ(rig.link.UnitSeconds, 6);
  EXPECT_EQ(rig.link.Trunks, id.Trunks);
  EXPECT_EQ(rig.link.FrameKey, 0);
}

TEST(StationLink, UnitSecondsZeroMeansSix) {
  Identity id;
  id.UnitSeconds = 0;
  Rig rig(id);
  ASSERT_EQ(rig.link.Identify(), 16);
  EXPECT_EQ(rig.link.UnitSeconds, 6);
}

TEST(StationLink, FailedIdentificationLeavesTheFieldsAndIsNotRepeated) {
  Identity id;
  id.Key = 0x77;
  id.Model = 3;
  Rig rig(id);
  rig.Fault("checksum:01:1:1");
  EXPECT_EQ(rig.link.Identify(), -1);
  EXPECT_EQ(rig.link.FrameKey, 0);
  EXPECT_EQ(rig.link.Model, 1);
  EXPECT_EQ(rig.link.Version, "10.0");
  // "00" is the speed probe the exchange understood, "01" the identification. Unlike other
  // requests, the identification is not sent again after a bad answer, although retries is 2.
  EXPECT_EQ(rig.Requests(), (Strings{"00", "01"}));  // one attempt only

  EXPECT_EQ(rig.link.Identify(), 16);
  EXPECT_EQ(rig.link.FrameKey, 0x77);
  EXPECT_EQ(rig.link.Model, 3);
  // The port was opened once: no second speed search.
  EXPECT_EQ(rig.Requests(), (Strings{"00", "01", "01"}));
}

TEST(StationLink, RepetitionsAfterFailedAnswers) {
  // retries counts the repetitions after the first attempt, so a lasting fault costs retries + 1
  // requests: 3 for 2, 1 for 0, 5 for 4. With two bad checksums and retries 2, the third attempt
  // still succeeds.
  const struct {
    const char* fault;
    uint8_t retries;
    int result;
    size_t attempts;
  } cases[] = {
      {"checksum:84:1:0", 2, -1, 3}, {"silence:84:1:0", 2, -1, 3}, {"checksum:84:1:2", 2, 0, 3},
      {"cut:84:1:0", 0, -1, 1},      {"stray:84:1:1", 2, 0, 2},    {"checksum:84:1:0", 4, -1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    Rig rig;
    ASSERT_EQ(rig.link.Identify(), 16);
    // Set only after the link exists, because its constructor writes 2 here.
    rig.retries = c.retries;
    rig.Fault(c.fault);
    const uint8_t station = 1;
    EXPECT_EQ(rig.link.Exchange(0x84, &station, 1), c.result);
    const Strings requests = rig.Requests();
    EXPECT_EQ(static_cast<size_t>(std::count(requests.begin(), requests.end(), "84")), c.attempts);
  }
}

// The reason of a failed answer is kept with the port until the next
// operation succeeds.
TEST(StationLink, FailureReasons) {
  const struct {
    const char* fault;
    FailureKind kind;
  } cases[] = {
      {"silence:84:1:0", FailureKind::Timeout},
      {"lengthonly:84:1:0", FailureKind::Timeout},
      {"checksum:84:1:0", FailureKind::BadChecksum},
      {"vanish:84", FailureKind::LineGone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    Rig rig;
    ASSERT_EQ(rig.link.Identify(), 16);
    EXPECT_EQ(rig.link.LastFailure().Kind, FailureKind::None);
    rig.Fault(c.fault);
    EXPECT_EQ(rig.link.SelectStation(1), -1);
    EXPECT_EQ(rig.link.LastFailure().Kind, c.kind);
    EXPECT_EQ(rig.link.LastFailure().Port, "COM1");
    // The clock request has another command, so the fault on 84 does not touch it, and its success
    // clears the reason. A vanished line cannot answer it, so that case stops here.
    if (c.kind != FailureKind::LineGone) {
      EXPECT_EQ(rig.link.SetStationClock(), 0);
      EXPECT_EQ(rig.link.LastFailure().Kind, FailureKind::None);
    }
  }
}

TEST(StationLink, QueryRepeatsTwoByteCommands) {
  Identity id;
  id.Model = 2;
  id.Flags = 0x01;
  Rig rig(id);
  ASSERT_EQ(rig.link.Identify(), 16);
  rig.Fault("silence:4001:1:1");
  EXPECT_EQ(rig.link.Query(0x4001), 208);
  EXPECT_EQ(rig.Requests(), (Strings{"00", "01", "4001", "4001"}));
  EXPECT_EQ(rig.link.Buffer()[0], 0xAA);  // entry 0: 200 as nibble code 02 AA, low byte first
  EXPECT_EQ(rig.link.Buffer()[1], 0x02);
}

// The name after the fixed part of the identification: up to its zero byte,
// at most 19 characters, cut where the answer ends.
TEST(StationLink, StationNameFromTheIdentification) {
  // The name starts at byte 16. An answer of 20 bytes therefore holds 4 characters of it, and one
  // of 12 bytes holds none.
  const struct {
    const char* sent;
    int idLength;  // -1: the whole answer
    const char* kept;
  } cases[] = {
      {"", -1, ""},
      {"Центр", -1, "Центр"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", -1, "ABCDEFGHIJKLMNOPQRS"},
      {"ABCDEFGHIJ", 20, "ABCD"},  // no zero byte: the answer's end ends it
      {"ABCDEFGHIJ", 12, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    Identity id;
    id.Name = text::FromUtf8(c.sent);
    Rig rig(id);
    rig.core.SetIdentificationLength(c.idLength);
    // The old text makes sure that an empty name is really written and not just left alone.
    rig.link.StationName = "old";
    ASSERT_GT(rig.link.Identify(), 0);
    EXPECT_EQ(text::ToUtf8(rig.link.StationName), c.kept);
  }
}

TEST(StationLink, SelectStationThenItsNumberTable) {
  Identity id;
  id.Model = 2;
  id.Flags = 0x03;
  Rig rig(id);
  ASSERT_EQ(rig.link.Identify(), 16);
  EXPECT_EQ(rig.link.SelectStation(1), 0);
  EXPECT_EQ(rig.core.SelectedStation(), 1);
  const sim::Bytes& numbers = rig.core.Tables().Numbers(1);
  ASSERT_EQ(rig.link.ReadNumberTable(), static_cast<int>(numbers.size()));
  EXPECT_EQ(sim::Bytes(rig.link.Buffer(), rig.link.Buffer() + numbers.size()), numbers);
  EXPECT_EQ(rig.Requests(), (Strings{"00", "01", "84", "4001"}));
  // The entry before the last is the station selection; the last one is the table request.
  EXPECT_EQ(rig.core.Log()[rig.core.Log().size() - 2].Data, sim::Bytes{0x01});
}

// A record read answers the table; a write goes out as read code + 0x80 with
// its data keyed and trailing zeros dropped, and succeeds only on an empty
// answer.
TEST(StationLink, TableRecordReadAndWrite) {
  namespace p = protocol;
  Identity id;
  id.Key = 0x77;
  Rig rig(id);
  ASSERT_EQ(rig.link.Identify(), 16);
  const uint8_t code = p::ExtensionCode(1);
  // Nine bytes are given, but the two zeros at the end are not sent, so the log holds seven. The
  // exchange logs the data with the key removed, which is why plain bytes are compared.
  const uint8_t record[] = {0x01, 0x00, 0x04, 0x00, 0x03, 0x12, 0x30, 0x00, 0x00};
  EXPECT_EQ(rig.link.WriteTable(code, record, sizeof record), 0);
  const sim::LogEntry& sent = rig.core.Log().back();
  EXPECT_EQ(sent.Command, 0xA1);
  EXPECT_EQ(sent.Data, (sim::Bytes{0x01, 0x00, 0x04, 0x00, 0x03, 0x12, 0x30}));

  const int n = rig.link.ReadTable(code);
  ASSERT_EQ(n, p::extension::kPhonebook + p::kNumbersInGroup + 1);  // the fixed part of version 12.2
  EXPECT_EQ(sim::Bytes(rig.link.Buffer(), rig.link.Buffer() + 7),
            (sim::Bytes{0x01, 0x00, 0x04, 0x00, 0x03, 0x12, 0x30}));
  EXPECT_EQ(rig.link.Buffer()[n], 0);

  EXPECT_EQ(rig.link.LastFailure().Kind, FailureKind::None);
  // Failures: an acknowledgement carrying data, a table that is read only,
  // a table the exchange does not have (no answer: all attempts), and codes
  // that are no table request (not sent at all).
  rig.Fault("nonempty:89");
  const uint8_t timers[p::kTimerBytes] = {0, 0, 8, 0};
  EXPECT_EQ(rig.link.WriteTable(p::kTimerValues, timers, sizeof timers), -1);
  EXPECT_EQ(rig.link.LastFailure().Kind, FailureKind::UnexpectedAnswer);
  EXPECT_EQ(rig.link.WriteTable(p::kTimerSteps, timers, sizeof timers), -1);
  EXPECT_EQ(rig.link.LastFailure().Kind, FailureKind::Timeout);
  // The trunk count used as an index asks for a trunk the exchange does not have.
  EXPECT_EQ(rig.link.ReadTable(p::TrunkCode(id.Trunks)), -1);
  // This call and the next two are refused before anything is sent: an extension beyond the last,
  // a code that already has the write flag, and the identification command.
  EXPECT_EQ(rig.link.ReadTable(p::kExtensionFirst + p::kMaxExtensions), -1);
  EXPECT_EQ(rig.link.WriteTable(p::kTimerValues | p::kWriteFlag, timers, 4), -1);
  EXPECT_EQ(rig.link.ReadTable(p::kIdentify), -1);
  EXPECT_EQ(rig.link.LastFailure().Kind, FailureKind::BadRequest);
  const Strings requests = rig.Requests();
  // The first four requests are the probe, the identification, and the write and read of the
  // extension. After them come one 89, three attempts at 88 and three at 1E.
  EXPECT_EQ(Strings(requests.begin() + 4, requests.end()), (Strings{"89", "88", "88", "88", "1E", "1E", "1E"}));
}

TEST(StationLink, EmptyAnswerClearsTheBuffer) {
  Identity id;
  id.Name = "ABCDEFGHIJ";
  Rig rig(id);
  // The name puts non-zero bytes into the buffer, so the zeros below must come from the empty
  // answer.
  ASSERT_GT(rig.link.Identify(), 16);
  const uint8_t zero = 0;
  EXPECT_EQ(rig.link.Exchange(0x84, &zero, 1), 0);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(rig.link.Buffer()[i], 0) << i;
}

TEST(StationLink, RepeatedFetchUsesCommandTwo) {
  Identity id;
  id.Key = 0x19;
  Rig rig(id);
  rig.core.ResetContents(5, 4);
  // Copied before fetching, because the exchange drops its records as they are taken.
  const sim::RecordBuffer held = rig.core.Records();
  ASSERT_EQ(rig.link.Identify(), 16);
  rig.Fault("checksum:03:1:1");  // the answer to the first 3 is lost
  rig.Fault("silence:02:2:1");   // and so is the one to the 2 that repeats it

  std::vector<sim::Record> got;
  for (bool first = true;; first = false) {
    const int n = rig.link.FetchCallRecord(first);
    ASSERT_GE(n, 0);
    // An answer shorter than 8 bytes is not a record and ends the fetching.
    if (n < 8) break;
    got.emplace_back(rig.link.Buffer(), rig.link.Buffer() + n);
  }
  EXPECT_EQ(got, std::vector<sim::Record>(held.begin(), held.end()));
  EXPECT_TRUE(rig.core.Records().empty());
  // Command 3 moves on to the next record and command 2 gives the current one again. The first
  // fetch sends 02. The second sends 03, whose answer is lost after the exchange has moved on, so
  // it repeats with 02 twice; another 03 would skip a record. Two more 03 bring the third and
  // fourth records, and the last 03 drops the fourth and finds nothing.
  EXPECT_EQ(rig.Requests(), (Strings{"00", "01", "02", "03", "02", "02", "03", "03", "03"}));
}

TEST(StationLink, SetStationClockSendsThePcClockKeyed) {
  Identity id;
  id.Key = 0xC3;
  Rig rig(id);
  rig.core.SetClock(100, 0);
  ASSERT_EQ(rig.link.Identify(), 16);
  EXPECT_EQ(rig.link.StationDay, 100);
  EXPECT_EQ(rig.link.SetStationClock(), 0);

  uint16_t day = 0, units = 0;
  DateTimeToUnits(ReadPcClock(), 6, day, units);
  EXPECT_EQ(rig.link.StationDay, day);
  // The PC clock runs on between the call and this reading, hence the tolerance.
  EXPECT_NEAR(rig.link.StationTime, units, 2);
  const sim::LogEntry& sent = rig.core.Log().back();
  ASSERT_EQ(sent.Command, 0x85);
  const sim::Bytes expected = {
      static_cast<uint8_t>(rig.link.StationDay), static_cast<uint8_t>(rig.link.StationDay >> 8),
      static_cast<uint8_t>(rig.link.StationTime), static_cast<uint8_t>(rig.link.StationTime >> 8)};
  // The frame leaves out zeros at the end, so the expected bytes must lose them too. Day 7365 and
  // time 80 are C5 1C 50 00, sent as C5 1C 50.
  sim::Bytes trimmed = expected;
  while (!trimmed.empty() && trimmed.back() == 0) trimmed.pop_back();
  EXPECT_EQ(sent.Data, trimmed);
  rig.core.ReadClock(day, units);
  EXPECT_EQ(day, rig.link.StationDay);
}

TEST(StationLink, ModemLinesAreLowExactlyWhileEachByteIsSent) {
  Rig rig;
  // A fixed speed keeps the probes of the speed search out of the trace.
  rig.speed = 9600;
  ASSERT_EQ(rig.link.Identify(), 16);
  const uint8_t data[] = {0x01, 0x02};
  ASSERT_EQ(rig.link.Exchange(0x85, data, 2), 0);
  // After programming the port the lines are on (and what came before is
  // dropped); around every byte off, on.
  EXPECT_EQ(rig.trace,
            "save speed=9600 flush lines=on flush "
            "lines=off W01 lines=on "
            "lines=off W85 lines=on lines=off W02 lines=on lines=off W3D lines=on lines=off W3E lines=on "
            "lines=off W7B lines=on");
}

TEST(StationLink, SpeedSearch) {
  // The speeds are tried upwards from 2400, so an exchange at 9600 misses two probes and one at
  // 19200 misses three. When no probe is answered, the link settles on 4800 and the identification
  // fails. With every answer silenced at 9600, the exchange still understands the probe at its own
  // speed, which leaves three garbled ones.
  const struct {
    uint32_t exchangeSpeed;
    bool echo;
    const char* fault;
    uint32_t found;
    int garbledBefore;  // probes the exchange did not understand
  } cases[] = {
      {9600, true, nullptr, 9600, 2},
      {9600, false, nullptr, 9600, 2},
      {2400, true, nullptr, 2400, 0},
      {2400, false, nullptr, 2400, 1},  // the probe at 4800 tells that the line does not echo
      {19200, false, nullptr, 19200, 3},
      {9600, true, "silence:any:1:0", 4800, 3},
      {9600, false, "silence:any:1:0", 4800, 3},
      {38400, true, nullptr, 4800, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.exchangeSpeed << (c.echo ? " echo " : " no echo ")
                                    << (c.fault ? c.fault : ""));
    Rig rig({}, c.exchangeSpeed);
    rig.core.SetEcho(c.echo);
    if (c.fault) rig.Fault(c.fault);
    const int n = rig.link.Identify();
    EXPECT_EQ(rig.link.LineSpeed(), c.found);
    int garbled = 0;
    // A line at 38400 is not among the speeds tried, so all four probes are garbled there.
    for (uint32_t s : {2400u, 4800u, 9600u, 19200u}) garbled += rig.GarbledProbesAt(s);
    EXPECT_EQ(garbled, c.garbledBefore);
    EXPECT_EQ(n, c.fault || c.found != c.exchangeSpeed ? -1 : 16);
  }
}

// The line found last time is tried with one probe; when the exchange's
// speed or the line's echo changed since, the speed found is the full
// search's, and the identification is the exchange's own.
TEST(StationLink, LineFoundLastTimeIsTriedFirst) {
  constexpr LineEcho kEcho = LineEcho::Present, kNoEcho = LineEcho::Absent;
  const struct {
    const char* name;
    uint32_t exchangeSpeed;
    bool echo;
    FoundLine tried;
    int probes;  // speed probes sent, understood or not
  } cases[] = {
      {"unchanged, echo", 19200, true, {19200, kEcho}, 1},
      {"unchanged, no echo", 9600, false, {9600, kNoEcho}, 1},
      {"speed changed", 9600, true, {19200, kEcho}, 4},
      {"speed changed, no echo", 4800, false, {19200, kNoEcho}, 3},
      {"echo gone", 19200, false, {19200, kEcho}, 5},
      {"echo come", 19200, true, {19200, kNoEcho}, 5},
      {"echo come and speed changed", 9600, true, {19200, kNoEcho}, 4},
      {"nothing kept", 19200, true, {}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({}, c.exchangeSpeed);
    rig.speed = 0;
    rig.core.SetEcho(c.echo);
    rig.link.TryLineFirst(c.tried);
    EXPECT_EQ(rig.link.Identify(), 16);
    EXPECT_EQ(rig.link.LineSpeed(), c.exchangeSpeed);
    EXPECT_EQ(rig.link.SearchedLine().Speed, c.exchangeSpeed);
    EXPECT_EQ(rig.link.SearchedLine().Echo, c.echo ? kEcho : kNoEcho);
    int probes = 0;
    for (const auto& e : rig.core.Log()) probes += e.Command == 0;
    EXPECT_EQ(probes, c.probes);
    EXPECT_EQ(rig.link.FetchCallRecord(true), 0) << "requests after it are understood";
  }
}

TEST(StationLink, FixedSpeedSkipsTheSearch) {
  Rig rig({}, 19200);
  rig.speed = 19200;
  ASSERT_EQ(rig.link.Identify(), 16);
  // No "00" comes before the identification, since a given speed needs no probing.
  EXPECT_EQ(rig.Requests(), (Strings{"01"}));
  EXPECT_EQ(rig.link.LineSpeed(), 19200u);
}

TEST(StationLink, LineWithoutEcho) {
  Identity id;
  id.Key = 0x01;  // so that bytes equal to what was sent come back
  Rig rig(id);
  rig.core.SetEcho(false);
  rig.speed = 9600;
  rig.core.ResetContents(3, 2);
  ASSERT_EQ(rig.link.Identify(), 16);
  EXPECT_EQ(rig.link.FrameKey, 0x01);
  // Keyed with 01 these become 01 01 00, with checksum 02. The zeros at the front are kept because
  // a non-zero byte follows them.
  const uint8_t data[] = {0x00, 0x00, 0x01};
  EXPECT_EQ(rig.link.Exchange(0x85, data, 3), 0);
  EXPECT_GE(rig.link.FetchCallRecord(true), 8);
  EXPECT_GE(rig.link.FetchCallRecord(false), 8);
  EXPECT_EQ(rig.link.FetchCallRecord(false), 0);
}

TEST(StationLink, LineThatStopsEchoingStillWorks) {
  Rig rig;
  rig.core.ResetContents(8, 3);
  ASSERT_EQ(rig.link.Identify(), 16);
  // The link has already met an echoing line by now, so it must cope when the echo stops, and
  // again when it returns, without losing any of the three records.
  rig.core.SetEcho(false);
  EXPECT_GE(rig.link.FetchCallRecord(true), 8);
  EXPECT_GE(rig.link.FetchCallRecord(false), 8);
  rig.core.SetEcho(true);
  EXPECT_GE(rig.link.FetchCallRecord(false), 8);
  EXPECT_EQ(rig.link.FetchCallRecord(false), 0);
  EXPECT_TRUE(rig.core.Records().empty());
}

// A clock on a machine so loaded that, once crawling is set, 30 ms pass
// between any two looks at it.
class CrawlingClock final : public clock::FakeClock {
 public:
  // The object registers its own address as the clock in use, which is why it cannot be copied and
  // why the destructor must take it out again.
  CrawlingClock() { clock::Use(this); }
  ~CrawlingClock() override { clock::Use(nullptr); }
  CrawlingClock(const CrawlingClock&) = delete;
  CrawlingClock& operator=(const CrawlingClock&) = delete;
  int64_t NowUs() override {
    // Time moves on before it is read, so a wait shorter than 30 ms is over at the second look,
    // even if the byte has long arrived.
    if (crawling) AdvanceUs(30000);
    return FakeClock::NowUs();
  }
  bool crawling = false;
};

// An echo that came back while the program was not running is still taken
// as the echo, also when the wait for it has run out by the time it looks.
TEST(StationLink, EchoThatCameDuringAStallIsStillTheEcho) {
  // Declared before the rig, so that the link runs on this clock from its construction to its
  // destruction.
  CrawlingClock clock;
  Rig rig;
  rig.core.ResetContents(4, 3);
  ASSERT_EQ(rig.link.Identify(), 16);
  rig.core.SetEcho(false);
  EXPECT_GE(rig.link.FetchCallRecord(true), 8);  // the echo is missed: its waits are cut short
  rig.core.SetEcho(true);
  clock.crawling = true;
  EXPECT_GE(rig.link.FetchCallRecord(false), 8);
  EXPECT_GE(rig.link.FetchCallRecord(false), 8);
  EXPECT_EQ(rig.link.FetchCallRecord(false), 0);
  EXPECT_TRUE(rig.core.Records().empty());
}

TEST(StationLink, InterruptChoiceBecomesTheVectorNumber) {
  // 255 leaves the choice to the port: 0 and 2 get vector 0x0C (IRQ 4), 1 and 3 get 0x0B (IRQ 3).
  // A choice of 3 or 4 overrides the port, as port 1 with 4 gives 0x0C. The 7 on port 2 ends as
  // that port's own 0x0C, and 0 stays 0.
  const struct {
    uint8_t port, irq, vector;
  } cases[] = {{0, 255, 0x0C}, {1, 255, 0x0B}, {2, 7, 0x0C}, {3, 255, 0x0B}, {1, 4, 0x0C}, {0, 3, 0x0B}, {2, 0, 0x00}};
  for (const auto& c : cases) {
    Rig rig;
    rig.port = c.port;
    rig.irq = c.irq;
    // The result does not matter here; the call is made because it turns the choice into the
    // vector.
    rig.link.Identify();
    EXPECT_EQ(rig.irq, c.vector) << int(c.port) << " " << int(c.irq);
  }
}

TEST(StationLink, RestorePortOnceAndTheLinkGoesQuiet) {
  Rig rig;
  ASSERT_EQ(rig.link.Identify(), 16);
  rig.link.RestorePort();
  rig.link.RestorePort();
  const std::string& t = rig.trace;
  EXPECT_EQ(t.substr(t.size() - 8), " restore");
  // The first and the last occurrence are the same, so the second call restored nothing.
  EXPECT_EQ(t.find("restore"), t.rfind("restore"));
  EXPECT_FALSE(rig.link.PortOpen());
  EXPECT_EQ(rig.link.Query(0x08), -1);
}

TEST(StationLink, NoPortTimesOutEveryExchange) {
  uint8_t port = 0, retries = 0, irq = 0;
  uint16_t speed = 0;
  setenv("KVT_COM2", "/nonexistent/tty", 1);
  StationLink link(port, retries, irq, speed);
  // Chosen after construction, because the constructor resets the port to 0. Number 1 is COM2, the
  // one the variable above points to a missing device.
  port = 1;
  clock::ScopedFakeClock fake;
  testing::internal::CaptureStderr();
  EXPECT_EQ(link.Identify(), -1);
  // Without a line the time-out stays at one tick: a byte is late after two.
  EXPECT_EQ(fake.NowUs(), 110000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(text::ToUtf8(DescribeFailure(link.LastFailure())),
            "COM2 (/nonexistent/tty): порт не открыт: No such file or directory");
  EXPECT_FALSE(link.PortOpen());
  EXPECT_EQ(link.Query(0x01), -1);
  EXPECT_EQ(link.Exchange(0x85, nullptr, 0), -1);
  // The later requests also fail, but the reason remains the port that could not be opened, not a
  // time-out.
  EXPECT_EQ(link.LastFailure().Kind, FailureKind::NoDevice);
  EXPECT_EQ(irq, 0x0B);
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv("KVT_COM2");
}

}  // namespace
}  // namespace kvt::link
