// The exchange's programmable tables, read and written through the station
// link as the programming program does it.
#include "sim/station_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "link/station_link.h"
#include "sim/loopback_port.h"
#include "sim/sim_core.h"
#include "sim/sim_state.h"

namespace kvt::sim {
namespace {

// Joins a StationLink to a SimCore in memory, so a test can drive the link and look into the core.
// Identify must come first: it gives the link the key and sizes of this exchange, and its 16 bytes
// are the head without a name.
struct Rig {
  explicit Rig(const Identity& id = {}) : core(id) {
    link.UsePort(std::make_unique<LoopbackPort>(core));
    speed = 9600;
    EXPECT_EQ(link.Identify(), 16);
    retries = 0;
  }
  // A failed query gives three EE bytes, which keeps it apart from a valid but empty answer.
  Bytes Read(uint8_t code) {
    const int n = link.Query(code);
    return n < 0 ? Bytes{0xEE, 0xEE, 0xEE} : Bytes(link.Buffer(), link.Buffer() + n);
  }
  // Returns the length of the answer: 0 for a normal acknowledgement, -1 when the write fails.
  int Write(uint8_t code, const Bytes& data) { return link.Exchange(code, data.data(), static_cast<int>(data.size())); }
  // Members are destroyed in reverse order, so the core outlives the link and the port in it that
  // works on the core. The four variables also stand before the link because its initializer names
  // them.
  SimCore core;
  uint8_t port = 0, retries = 0, irq = 0;
  uint16_t speed = 0;
  link::StationLink link{port, retries, irq, speed};
};

uint16_t Slot(const Bytes& b, int slot) { return static_cast<uint16_t>(b[2 * slot] | (b[2 * slot + 1] << 8)); }

// Both tables hold 23 words. Slots 0 and 15 are zero in each and are left out of the loop, where a
// unit of zero would be a division by zero.
TEST(StationTables, TimerRecords) {
  Rig rig;
  const Bytes steps = rig.Read(0x08), values = rig.Read(0x09);
  ASSERT_EQ(steps.size(), 46u);
  ASSERT_EQ(values.size(), 46u);
  for (int slot : {0, 15}) {
    EXPECT_EQ(Slot(steps, slot), 0);
    EXPECT_EQ(Slot(values, slot), 0);
  }
  for (int slot = 1; slot < 23; ++slot) {
    if (slot == 15) continue;
    // Only the low 12 bits of a step word are the unit, so the upper four are masked off before
    // dividing.
    const unsigned unit = Slot(steps, slot) & 0x0FFF;
    ASSERT_GT(unit, 0u) << slot;
    EXPECT_EQ(Slot(values, slot) % (2 * unit), 0u) << slot;  // value x unit x 2
    EXPECT_GT(Slot(values, slot), 0);
  }
  Bytes written(46, 0);
  // Byte 2 is the low byte of slot 1. All that follows is zero and is not sent, yet the table
  // reads back in its full 46 bytes.
  written[2] = 0x28;
  EXPECT_EQ(rig.Write(0x89, written), 0);
  EXPECT_EQ(rig.Read(0x09), written);       // the bytes not sent read as zero
  EXPECT_EQ(rig.Write(0x88, written), -1);  // the steps cannot be written
}

TEST(StationTables, ForwardingHasOneBytePerExtension) {
  Identity id;
  id.Extensions = 16;
  Rig rig(id);
  const Bytes f = rig.Read(0x0A);
  ASSERT_EQ(f.size(), 16u);
  // By default each extension forwards to itself, counted from 1, so the bytes run from 1 to 16.
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[15], 16);
  Bytes changed = f;
  changed[3] = 7;
  EXPECT_EQ(rig.Write(0x8A, changed), 0);
  EXPECT_EQ(rig.Read(0x0A), changed);
}

TEST(StationTables, ExternalNumberGroups) {
  Rig rig;
  EXPECT_EQ(rig.Read(0x0F), (Bytes{0xA1, 0x00, 0xA2, 0x00, 0xA3, 0x00, 0xA4, 0x00, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rig.Read(0x0E), Bytes(10, 0));
  // The code of a write is that of the read plus 0x80: 0x8E writes what 0x0E reads.
  const Bytes group = {0x12, 0x34, 0x50, 0x98, 0x00};
  EXPECT_EQ(rig.Write(0x8E, group), 0);
  EXPECT_EQ(rig.core.Log().back().Data, (Bytes{0x12, 0x34, 0x50, 0x98}));  // trailing zero not sent
  // The table keeps its ten bytes after a shorter write; what was not sent reads as zero.
  Bytes back = group;
  back.resize(10, 0);
  back[4] = 0;
  EXPECT_EQ(rig.Read(0x0E), back);
}

TEST(StationTables, DirectionMasks) {
  Rig rig;
  // Seven tables answer, 0x10 to 0x16, each with 40 bytes.
  for (uint8_t t = 0; t < 7; ++t) {
    const Bytes d = rig.Read(0x10 + t);
    ASSERT_EQ(d.size(), 40u);
    EXPECT_EQ(d[0], 0x01);
  }
  Bytes rows(40, 0);
  // Bit 0 stands for extension 20, so 0x22, bits 1 and 5, gives 21 and 25. The default 0x01 above
  // is extension 20 alone.
  rows[0] = 0x22;  // extensions 21 and 25
  EXPECT_EQ(rig.Write(0x96, rows), 0);
  EXPECT_EQ(rig.Read(0x16), rows);
  EXPECT_EQ(rig.Read(0x17), (Bytes{0xEE, 0xEE, 0xEE}));  // no eighth table
}

// From 0x18 on each trunk has its own code, so four trunks end at 0x1B. A record has 7 bytes in
// version 12.2 and a single one in 10.0.
TEST(StationTables, TrunkRecordsFollowTheVersion) {
  Identity id;
  id.Trunks = 4;
  Rig rig(id);  // 12.2
  EXPECT_EQ(rig.Read(0x18), (Bytes{0x00, 0x09, 0x00, 0x80, 0x00, 0x00, 0x00}));
  EXPECT_EQ(rig.Read(0x19)[0], 0x02);
  // Five of the seven bytes are sent, and the last two read back as zero.
  EXPECT_EQ(rig.Write(0x9B, {0x00, 0x08, 0x00, 0x12, 0x30}), 0);
  EXPECT_EQ(rig.Read(0x1B), (Bytes{0x00, 0x08, 0x00, 0x12, 0x30, 0x00, 0x00}));
  EXPECT_EQ(rig.Read(0x1C), (Bytes{0xEE, 0xEE, 0xEE}));  // trunk 5 of 4
  EXPECT_EQ(rig.Write(0x9C, {0x01}), -1);

  id.Version = "10.0";
  Rig old(id);
  EXPECT_EQ(old.Read(0x18), (Bytes{0x00}));
  EXPECT_EQ(old.Write(0x98, {}), 0);  // no flag set: an empty block
  EXPECT_EQ(old.Read(0x18), (Bytes{0x00}));
  // The one-byte record of this version keeps 0x05 and drops the second byte.
  EXPECT_EQ(old.Write(0x98, {0x05, 0x09}), 0);
  EXPECT_EQ(old.Read(0x18), (Bytes{0x05}));
}

// Each extension has its own code from 0x20 on. Its record is 5 bytes, a phonebook of 10 bytes or
// more, and a last byte with the direct-call number, which version 12.1 lacks.
TEST(StationTables, ExtensionRecords) {
  Identity id;
  id.Extensions = 20;
  Rig rig(id);
  const Bytes first = rig.Read(0x20);
  ASSERT_GE(first.size(), 5u + 10 + 1);
  EXPECT_EQ(first[0] | first[1] << 8 | first[2] << 16 | first[3] << 24, 0);
  // Packed digits again: 2345678, a zero nibble that ends the number, then 89 as the start of the
  // next.
  EXPECT_EQ(Bytes(first.begin() + 5, first.begin() + 10), (Bytes{0x23, 0x45, 0x67, 0x80, 0x89}));
  EXPECT_EQ(first.back(), 0x21);  // the direct-call number after the phonebook
  const Bytes other = rig.Read(0x20 + 19);
  EXPECT_EQ(other.size(), 16u);
  EXPECT_EQ(other[2], 0x04);
  EXPECT_EQ(rig.Read(0x20 + 20), (Bytes{0xEE, 0xEE, 0xEE}));

  Bytes record(5 + 10 + 1, 0);
  record[0] = 0x03;
  record[4] = 7;
  record[5] = 0x12;
  // The last byte is not zero, so no trailing zeros are dropped and all 16 bytes travel.
  record[15] = 0x22;
  EXPECT_EQ(rig.Write(0xA5, record), 0);
  EXPECT_EQ(rig.Read(0x25), record);

  id.Version = "12.1";
  Rig older(id);
  EXPECT_EQ(older.Read(0x21).size(), 15u);  // no direct-call number
}

TEST(StationTables, WritesAreAcknowledgedEmpty) {
  Rig rig;
  FaultRule rule;
  // Without a position or count the rule hits only the first matching request, so the second write
  // gets its normal empty answer.
  ASSERT_TRUE(ParseFaultRule("nonempty:8A", rule));
  rig.core.AddFault(rule);
  EXPECT_EQ(rig.Write(0x8A, {0x01}), 1);  // the caller sees an answer with data
  EXPECT_EQ(rig.Write(0x8A, {0x01}), 0);
}

TEST(StationTables, StateFileRoundTrip) {
  Identity id;
  id.Model = 2;
  id.Flags = 0x03;
  SimCore core(id);
  core.ResetContents(11, 5);
  // Contents that differ from the defaults, including a table of only two bytes, show that the
  // file brings back what was stored and not a fresh set.
  core.Tables().Blocks()[0x1A] = {0x01, 0x02};
  core.Tables().Numbers(1) = {0x34, 0x02};
  core.SetClockOffset(-3600);
  char path[] = "/tmp/kvt-state-XXXXXX";
  close(mkstemp(path));
  ASSERT_TRUE(SaveState(path, core));

  SimCore back(id);
  ASSERT_EQ(LoadState(path, back), StateLoad::Loaded);
  EXPECT_EQ(back.Records(), core.Records());
  EXPECT_EQ(back.Tables().Blocks(), core.Tables().Blocks());
  EXPECT_EQ(back.Tables().Numbers(0), core.Tables().Numbers(0));
  EXPECT_EQ(back.Tables().Numbers(1), (Bytes{0x34, 0x02}));
  EXPECT_EQ(back.ClockOffset(), -3600);

  // The good state stays in place and a broken record follows it. The offset of -3600 in the file
  // must not reach `bad`, so a failed load leaves the clock offset as it was.
  FILE* f = fopen(path, "ab");
  fputs("record 0Z\r\n", f);
  fclose(f);
  SimCore bad(id);
  EXPECT_EQ(LoadState(path, bad), StateLoad::Bad);
  EXPECT_EQ(bad.ClockOffset(), 0);
  unlink(path);
  // A missing file is told apart from a damaged one.
  EXPECT_EQ(LoadState(path, bad), StateLoad::Missing);
}

}  // namespace
}  // namespace kvt::sim
