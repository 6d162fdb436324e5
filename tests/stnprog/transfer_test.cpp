// The tables moved to and from the virtual exchange, wired in-process: every
// table read and written with its own requests, the records the exchange
// keeps afterwards, the shorter records of older software, refused writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/station_link.h"
#include "sim/loopback_port.h"
#include "sim/sim_core.h"
#include "tables/record_io.h"
#include "tables/station_transfer.h"
#include "tables/table_list.h"
#include "tables/tables.h"

namespace kvt::stnprog {
namespace {

// The constructor leaves the link identified and env filled from the identity the exchange
// answered, so a test can move tables at once. The table calls take their version and line counts
// from env, so a test picks other software or sizes through the Identity it passes in.
struct Rig {
  explicit Rig(const sim::Identity& id = {}) : core(id) {
    link.UsePort(std::make_unique<sim::LoopbackPort>(core));
    EXPECT_GT(link.Identify(), 0);
    // One repetition for an unanswered request: the silence cases below see the silenced code
    // twice.
    retries = 1;
    env.Trunks = link.Trunks;
    env.Extensions = link.Extensions;
    env.Version = link.Version;
    env.VerNum = VersionValue(link.Version);
    // The cast drops the fraction, so 12.2 gives major 12.
    env.VerMajor = static_cast<int>(env.VerNum);
    t.sl.Rows = link.Trunks;
    core.ResetContents(1, 0);
  }
  // ASSERT_TRUE returns from this helper only: a rule text that does not parse fails the test but
  // lets its body run on without the fault.
  void Fault(const char* text) {
    sim::FaultRule rule;
    ASSERT_TRUE(sim::ParseFaultRule(text, rule)) << text;
    core.AddFault(rule);
  }
  // Request codes seen since the identification, as "08", "89".
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& e : core.Log()) {
      // Codes 0 and 1 are dropped by value, which keeps the constructor's identification out of
      // the lists compared below.
      if (e.Command <= 1) continue;
      char hex[8];
      // Two upper-case digits for each code make string order the same as numeric order, which the
      // range counts below rely on.
      std::snprintf(hex, sizeof hex, "%02X", e.Command);
      out.push_back(hex);
    }
    return out;
  }
  // A negative result is the success case here.
  bool ReadAll() { return ReadStationTables(link, t, env, progress, nullptr) < 0; }
  bool WriteAll() { return WriteStationTables(link, t, env, progress, false, nullptr, nullptr); }
  // The record the exchange answers to a read now, without its trailing
  // zero bytes (the link never sends them, and they read as 0 anyway).
  sim::Bytes Record(uint8_t code) {
    // Reads the exchange's own tables directly, not through the link.
    sim::Bytes b;
    core.Tables().Read(code, b);
    while (!b.empty() && b.back() == 0) b.pop_back();
    return b;
  }

  sim::SimCore core;
  uint8_t port = 0, retries = 0, irq = 0;
  uint16_t speed = 0;
  // Built from the four settings, so they must be declared above it. Members are destroyed in
  // reverse order, so the link goes before the core that its loopback port was made with.
  link::StationLink link{port, retries, irq, speed};
  NoProgress progress;
  StationEnv env;
  Tables t;
};

// Codes(0x18, 6) gives "18" to "1D".
std::vector<std::string> Codes(int from, int count, int step = 1) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", from + i * step);
    out.push_back(hex);
  }
  return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Timer steps (08) and values (09) come first, then forwarding (0A), six trunk lines, the seven
// nav records, 32 extensions and four number groups.
TEST(Transfer, ReadsEveryTableInOrder) {
  Rig rig;
  ASSERT_TRUE(rig.ReadAll());
  EXPECT_EQ(rig.Requests(),
            Join({{"08", "09", "0A"}, Codes(0x18, 6), Codes(0x10, 7), Codes(0x20, 32), Codes(0x0C, 4)}));
  const Tables& t = rig.t;
  EXPECT_EQ(t.vr.Row[0].Value, 3);  // the exchange's value, not the built-in 2
  EXPECT_EQ(t.vr.Row[14].Value, 8);
  EXPECT_EQ(t.sl.Line[1].BanOut9, 1);
  EXPECT_EQ(t.sl.Line[0].ExitDigit, '9');
  EXPECT_EQ(t.sl.Line[0].DialBuffer, "8       ");
  EXPECT_EQ(t.nav.Cell(6, 1, 1), 22);
  EXPECT_EQ(t.al.Rec[0].Phonebook.Entry[1], "89161234567     ");
  EXPECT_EQ(t.al.Rec[0].DirectCall, "21");
  EXPECT_EQ(t.al.Rec[1].BanInternational, 1);
  EXPECT_EQ(t.vn.Group[0].Entry[2].Number, "84951234567     ");
}

TEST(Transfer, WritesGiveBackTheRecordsReadForEachVersion) {
  for (const char* version : {"12.2", "12.1", "10.3"}) {
    sim::Identity id;
    id.Version = version;
    id.Trunks = 4;
    id.Extensions = 16;
    Rig rig(id);
    std::vector<sim::Bytes> before;
    for (int code = 0x08; code < 0x30; ++code) before.push_back(rig.Record(static_cast<uint8_t>(code)));
    ASSERT_TRUE(rig.ReadAll()) << version;
    // Zeroing the blocks between read and write means a record can match again only if the write
    // pass really sent it. The steps are spared because no write request carries them: zeroed,
    // they would stay zero and request 08 would differ.
    for (auto& [code, block] : rig.core.Tables().Blocks())
      if (code != VrTbl::kUnitsRequest) std::fill(block.begin(), block.end(), 0x00);
    ASSERT_TRUE(rig.WriteAll()) << version;
    for (int code = 0x08; code < 0x30; ++code)
      EXPECT_EQ(rig.Record(static_cast<uint8_t>(code)), before[code - 0x08]) << version << " request " << code;
  }
}

// A write code is the read code plus 0x80, so 09 becomes 89. The pass opens with a read, 08,
// because a timer is sent as value times step times two.
TEST(Transfer, WritesInOrderAndRefreshesTheTimerStepsFirst) {
  Rig rig;
  ASSERT_TRUE(rig.WriteAll());
  EXPECT_EQ(rig.Requests(),
            Join({{"08", "89", "8A"}, Codes(0x98, 6), Codes(0x90, 7), Codes(0xA0, 32), Codes(0x8C, 4)}));
}

TEST(Transfer, RecordsOfOlderSoftware) {
  sim::Identity id;
  id.Version = "10.0";
  Rig rig(id);
  rig.t.sl.Line[0].FaxMode = 1;
  rig.t.sl.Line[0].BanOutAll = 1;
  rig.t.al.Rec[0].DirectCall = "12";
  ASSERT_TRUE(rig.WriteAll());
  EXPECT_EQ(rig.core.Tables().Blocks()[0x18], (sim::Bytes{0x01}));  // flags 0-2 only
  EXPECT_EQ(rig.core.Tables().Blocks()[0x19], (sim::Bytes{}));      // nothing set: an empty block
  // Four setting bytes, one priority byte and ten empty phonebook numbers of one byte make 15. The
  // direct call "12" would add a sixteenth, 0x12, which is not zero and so could not be dropped
  // from the end.
  const sim::Bytes ext = rig.core.Tables().Blocks()[0x20];
  EXPECT_LE(ext.size(), 15u);  // no direct-call number up to 12.1
}

// A refused or unanswered record marks its table failed and the rest of the
// table is still sent; each failed request is told with its reason.
TEST(Transfer, FailedRecordLetsTheOthersGoAndEachTellsWhy) {
  // A refusal is not repeated, so 32 extensions make 32 writes; silence adds one.
  const struct {
    const char* fault;
    int extensionWrites;
    std::vector<int> told;
  } cases[] = {
      {"nonempty:A3", 32, {0xA3}},
      {"nonempty:A5:1:0", 32, {0xA5}},
      {"silence:A3:1:0", 33, {0xA3}},  // one repetition of A3
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.Fault(c.fault);
    struct Told final : Progress {
      std::vector<int> codes;
      std::vector<std::string> reasons;
      void Counter(int, bool) override {}
      void EndMark(bool) override {}
      void RequestFailed(int code, const std::string& why) override {
        codes.push_back(code);
        reasons.push_back(why);
      }
    } progress;
    const bool written = rig.t.al.PutStation(rig.link, rig.env, progress);
    const std::vector<int>& told = progress.codes;
    const std::vector<std::string>& reasons = progress.reasons;
    EXPECT_FALSE(written) << c.fault;
    int writes = 0;
    for (const auto& r : rig.Requests()) writes += r >= "A0" && r <= "BF";
    EXPECT_EQ(writes, c.extensionWrites) << c.fault;
    EXPECT_EQ(told, c.told) << c.fault;
    for (const std::string& why : reasons) EXPECT_FALSE(why.empty()) << c.fault;
  }
  // Forwarding travels in the single record 8A, so one refusal fails the whole table.
  Rig rig;
  rig.Fault("nonempty:8A");
  EXPECT_FALSE(rig.t.pra.PutStation(rig.link, rig.env, rig.progress));
}

TEST(Transfer, WritePassStopsAfterAFailedTableOnlyWhenAsked) {
  for (const bool stop : {true, false}) {
    Rig rig;
    rig.Fault("nonempty:8A");  // the forwarding table is refused
    std::vector<int> before, failed;
    // The pass reports failure in both modes, even when the later tables were sent.
    EXPECT_FALSE(WriteStationTables(
        rig.link, rig.t, rig.env, rig.progress, stop, [&](int table) { before.push_back(table); },
        [&](int table, bool ok) {
          if (!ok) failed.push_back(table);
        }));
    EXPECT_EQ(failed, std::vector<int>{1}) << stop;
    // The first callback runs ahead of each table, the failing one included: tables 0 and 1 make
    // two calls before the stop.
    EXPECT_EQ(before.size(), stop ? 2u : static_cast<std::size_t>(kTableCount)) << stop;
    int laterWrites = 0;
    // The range starts above 8A, so the timer and forwarding writes are not counted.
    for (const auto& r : rig.Requests()) laterWrites += r >= "8C" && r <= "BF";
    EXPECT_EQ(laterWrites > 0, !stop) << stop;
  }
}

// Without an answer to 08 the values cannot be scaled, so the write ends after the one repetition.
TEST(Transfer, TimerWriteNeedsTheStepsFirst) {
  Rig rig;
  rig.Fault("silence:08:1:0");
  EXPECT_FALSE(rig.t.vr.PutStation(rig.link, rig.env, rig.progress));
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"08", "08"}));  // no 89 after it
}

// Unlike a write, which goes on to the next record, a read gives up at the first record that
// fails: 23 is not requested.
TEST(Transfer, FailedReadStopsTheTable) {
  Rig rig;
  rig.Fault("silence:22:1:0");
  EXPECT_FALSE(rig.t.al.GetStation(rig.link, rig.env, rig.progress));
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"20", "21", "22", "22"}));
}

}  // namespace
}  // namespace kvt::stnprog
