// A download killed after storing a record and before the request that
// drops it leaves that record in the exchange; the next download must not
// store it twice, whatever became of the state file beside the output, and
// must never drop a genuinely new record that happens to equal the last one.
// The kill is played in-process: from the request that would drop the N-th
// record on, the line loses every request, so the run ends with code 4 with
// the N-th record stored and still held by the exchange.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clock/fake_clock.h"
#include "dbase/call_db.h"
#include "dbase/database.h"
#include "serv_rig.h"
#include "sim/call_records.h"
#include "stnserv/download.h"
#include "stnserv/record_lines.h"

using namespace kvt;
using namespace kvt::testing;
using Strings = std::vector<std::string>;

namespace {

constexpr int kRecords = 6;
constexpr int kStoredBeforeKill = 3;

const char* OutputOf(int16_t kind) { return kind == stnserv::OUT_DBASE ? "ats.dbf" : "kvt_dat.txt"; }
const char* StateOf(int16_t kind) {
  return kind == stnserv::OUT_DBASE ? "ats.dbf.stnserv-state" : "kvt_dat.txt.stnserv-state";
}

// The records of the output as texts, one per record: the database's fields
// joined, the text's record lines (a listing's headers left out).
Strings Stored(int16_t kind) {
  Strings out;
  if (kind == stnserv::OUT_DBASE) return JoinedRecords("ats.dbf");
  for (const std::string& line : CrLfLines(Slurp("kvt_dat.txt")))
    if (!line.empty() && line[0] != ' ') out.push_back(line);
  return out;
}

// The same texts for records of the exchange, decoded on their own.
Strings Expected(int16_t kind, const sim::RecordBuffer& records) {
  Strings out;
  for (const sim::Record& r : records) {
    std::vector<uint8_t> answer = r;
    answer.resize(256, 0);
    stnserv::CallRecordText t;
    stnserv::DecodeCallRecord(answer.data(), {1, 1, 6, kind}, t);
    if (kind == stnserv::OUT_LISTING) {
      out.push_back(stnserv::ListingLine(t, 1, 1));
    } else if (kind == stnserv::OUT_IMPORT) {
      out.push_back(stnserv::ImportLine(t, 1, 1));
    } else {
      const std::string texts[] = {t.Date, t.Start, t.Extension, t.Number, t.Duration, t.Trunk, "", ""};
      const auto fields = dbase::CallDatabaseFields(false);
      Strings stored;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        stored.push_back(texts[i].substr(0, fields[i].Width));
        stored.back().resize(fields[i].Width, ' ');
      }
      out.push_back(JoinFields(stored));
    }
  }
  return out;
}

struct Rig : ServRig {
  explicit Rig(int16_t kind) : ServRig(1, 0, 1), kind(kind) {
    if (kind == stnserv::OUT_DBASE) {
      EXPECT_TRUE(dbase::CreateDatabase("ats.dbf", dbase::CallDatabaseFields(false)));
    }
    Output(kind, OutputOf(kind));
    EXPECT_TRUE(Identify());
  }
  // A run under the line faults given, ending with the code.
  void RunEndingWith(int16_t code, const Strings& faults = {}) {
    for (const std::string& f : faults) Fault(f.c_str());
    stnserv::Download(s);
    EXPECT_EQ(err.Code, code);
    core.ClearFaults();
    err.SetCode(0);
  }
  // A run that is cut off after storing its n-th record.
  void KilledRun(int n) { RunEndingWith(common::ERR_COM, {"lost:03:" + std::to_string(n) + ":0", "lost:02:2:0"}); }
  // A run cut off before its first record (a listing has its header then).
  void KilledBeforeFetching() { RunEndingWith(common::ERR_COM, {"lost:02:1:0"}); }
  void Run() {
    stnserv::Download(s);
    EXPECT_EQ(err.Code, 0) << err.Detail;
  }
  int16_t kind;
};

class EachOutput : public ::testing::TestWithParam<int16_t> {};

// After the killed run the output ends with the record the exchange still
// holds; the next run stores every other record, each once, in order, also
// when a run killed before its first fetch came between (a listing then
// ends with that run's header).
TEST_P(EachOutput, RecordOfAKilledRunIsNotStoredTwice) {
  for (bool between : {false, true}) {
    SCOPED_TRACE(between ? "a run killed before fetching between" : "");
    Rig rig(GetParam());
    rig.core.ResetContents(7, kRecords);
    const sim::RecordBuffer all = rig.core.Records();
    rig.KilledRun(kStoredBeforeKill);
    EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, sim::RecordBuffer(all.begin(), all.begin() + kStoredBeforeKill)));
    EXPECT_EQ(rig.core.Records().size(), all.size() - kStoredBeforeKill + 1) << "the third record is still there";
    if (between) rig.KilledBeforeFetching();
    rig.Run();
    EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, all));
    EXPECT_TRUE(rig.core.Records().empty());
  }
}

// A state file that is missing, empty, garbage, or that of another output
// says nothing: the record left by the killed run is still not stored twice.
TEST_P(EachOutput, UnreadableStateFileStoresNoRecordTwice) {
  for (const char* damage : {"missing", "empty", "garbage", "foreign"}) {
    SCOPED_TRACE(damage);
    Rig rig(GetParam());
    rig.core.ResetContents(9, kRecords);
    const sim::RecordBuffer all = rig.core.Records();
    // Another output's state file, left from a download into it.
    if (std::string(damage) == "foreign") {
      { std::ofstream("other.txt", std::ios::binary) << "earlier\r\n"; }
      const std::string name = rig.s.OutName;
      const int16_t kind = rig.s.OutputKind;
      rig.Output(stnserv::OUT_IMPORT, "other.txt");
      rig.core.Records() = {all.back()};
      rig.Run();
      rig.Output(kind, name);
      rig.core.Records() = all;
    }
    rig.KilledRun(kStoredBeforeKill);
    const std::string state = StateOf(rig.kind);
    ASSERT_TRUE(std::filesystem::exists(state));
    if (std::string(damage) == "missing") std::filesystem::remove(state);
    if (std::string(damage) == "empty") std::ofstream(state, std::ios::trunc);
    if (std::string(damage) == "garbage") std::ofstream(state, std::ios::binary) << "\x01\xFFsize 12 clean yes\n";
    if (std::string(damage) == "foreign")
      std::filesystem::copy_file("other.txt.stnserv-state", state, std::filesystem::copy_options::overwrite_existing);
    rig.Run();
    EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, all));
  }
}

// Two genuinely equal calls one after the other in the exchange's buffer,
// with no interrupted run before: both are stored, within one run and when
// the second comes as the first record of the next run after a clean end.
TEST_P(EachOutput, EqualConsecutiveRecordsAreBothStored) {
  Rig rig(GetParam());
  ASSERT_TRUE(sim::LoadRecordsFile(SourceDir() + "/tests/stnserv/data/model1.hex", rig.core.Records()));
  sim::RecordBuffer buffer = rig.core.Records();
  buffer.insert(buffer.begin() + 2, buffer[1]);  // record 1 twice
  rig.core.Records() = buffer;
  rig.Run();
  rig.core.Records() = {buffer.back(), buffer.front()};  // the last call again, then another
  rig.Run();
  sim::RecordBuffer expected = buffer;
  expected.insert(expected.end(), {buffer.back(), buffer.front()});
  EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, expected));
  for (const char* damage : {"missing", "garbage"}) {
    SCOPED_TRACE(damage);
    // Without a readable state the output's last record counts as possibly
    // pending: only a record equal to it is taken as the one left behind.
    if (std::string(damage) == "missing")
      std::filesystem::remove(StateOf(rig.kind));
    else
      std::ofstream(StateOf(rig.kind), std::ios::binary) << "stnserv download state 1\r\nnonsense\r\n";
    rig.core.Records() = {buffer[2], buffer[3]};
    rig.Run();
    expected.insert(expected.end(), {buffer[2], buffer[3]});
    EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, expected));
  }
}

// A run that finds the buffer empty shows that nothing stored is left in
// the exchange (here another program emptied it after the killed run): a
// call equal to the output's last one that comes later is a new one.
TEST_P(EachOutput, EmptyBufferEndsTheDoubt) {
  clock::ScopedFakeClock fake;  // the pause after "Буфер пуст"
  Rig rig(GetParam());
  rig.core.ResetContents(5, kRecords);
  const sim::RecordBuffer all = rig.core.Records();
  rig.KilledRun(kStoredBeforeKill);
  rig.core.Records().clear();
  rig.RunEndingWith(rig.kind == stnserv::OUT_LISTING ? common::ERR_END : 0);  // a listing says "Буфер пуст"
  rig.core.Records() = {all[kStoredBeforeKill - 1], all.back()};
  rig.Run();
  sim::RecordBuffer expected(all.begin(), all.begin() + kStoredBeforeKill);
  expected.insert(expected.end(), {all[kStoredBeforeKill - 1], all.back()});
  EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, expected));
}

// A line on which no 03 reaches the exchange: each is repeated as 02, which
// brings the record in hand again; it is stored once, the run ends on the
// line after a few of them, and the next run does not store it again.
TEST_P(EachOutput, FetchThatNeverReachesTheExchange) {
  Rig rig(GetParam());
  rig.core.ResetContents(6, kRecords);
  const sim::RecordBuffer all = rig.core.Records();
  rig.RunEndingWith(common::ERR_COM, {"lost:03:1:0"});
  EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, sim::RecordBuffer(all.begin(), all.begin() + 1)));
  EXPECT_EQ(rig.core.Records(), all);
  rig.Run();
  EXPECT_EQ(Stored(rig.kind), Expected(rig.kind, all));
}

INSTANTIATE_TEST_SUITE_P(Download, EachOutput,
                         ::testing::Values(stnserv::OUT_DBASE, stnserv::OUT_LISTING, stnserv::OUT_IMPORT),
                         [](const auto& info) { return "b" + std::to_string(info.param); });

// The state file is written when a download starts and when it ends
// cleanly, and says what it is; a run that ends on a failed line leaves it
// as written at the start.
TEST(DownloadState, WrittenAtStartAndAtACleanEnd) {
  Rig rig(stnserv::OUT_IMPORT);
  rig.core.ResetContents(3, kRecords);
  rig.Run();
  const Strings clean = CrLfLines(Slurp(StateOf(rig.kind)));
  ASSERT_EQ(clean.size(), 4u) << Slurp(StateOf(rig.kind));
  EXPECT_EQ(clean[0], "stnserv download state 1");
  EXPECT_EQ(clean[2], "size " + std::to_string(std::filesystem::file_size("kvt_dat.txt")));
  EXPECT_EQ(clean[3], "clean yes");
  const auto sizeBefore = std::filesystem::file_size("kvt_dat.txt");
  rig.core.ResetContents(4, kRecords);
  rig.KilledRun(2);
  const Strings killed = CrLfLines(Slurp(StateOf(rig.kind)));
  ASSERT_EQ(killed.size(), 4u);
  EXPECT_EQ(killed[2], "size " + std::to_string(sizeBefore));
  EXPECT_EQ(killed[3], "clean no");
}

}  // namespace
