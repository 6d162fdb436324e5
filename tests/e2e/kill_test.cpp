// No call record lost: downloads from stnsim at 19200 bit/s are killed
// (SIGKILL) at random moments, run after run, and a last run empties the
// buffer. Every record the exchange held must then be in the output, in
// order, with at most one record stored twice per killed run (the record in
// hand, stored but not yet dropped by the exchange when the kill came).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "call_expect.h"
#include "e2e_rig.h"
#include "support/dbf_reader.h"

namespace kvt::e2e {
namespace {

constexpr int kRecords = 300;
constexpr int kKilledRuns = 8;
constexpr int kQuietLineMs = 1100;

struct KindCase {
  int Kind;
  Installation At;
  const char* Flags;
  int LongestRunMs;  // a run is killed at a random moment up to this
};

// Each output with another model: the database of two linked stations of a
// model 2 (markers in the buffer, and the program-number list first in each
// run, a quarter of a second), the listing of a model 1, the import text of
// a model 3.
const KindCase kKinds[] = {
    {1, {2, 2, 6}, "0x05", 650},
    {2, {1, 1, 6}, "0x08", 400},
    {3, {3, 1, 6}, "0x07", 400},
};

// What was stored, one text per record in the output's own form.
Strings StoredRecords(const std::string& dir, const KindCase& k) {
  Strings stored;
  if (k.Kind == 1) {
    const testing::DbfContents db = testing::ReadWithDbfread(dir + "/baza/ats.dbf");
    EXPECT_TRUE(db.Ok);
    EXPECT_EQ(db.HeaderRecords, static_cast<int>(db.Records.size()));
    for (const auto& fields : db.Records) {
      std::string joined;
      for (const std::string& f : fields) joined += f + "|";
      stored.push_back(joined);
    }
    return stored;
  }
  for (const std::string& line : CrLfLines(Slurp(dir + "/kvt_dat.txt"))) {
    // The listing's header of each run: an empty line and two indented ones.
    if (k.Kind == 2 && (line.empty() || line[0] == ' ')) continue;
    stored.push_back(line);
  }
  return stored;
}

std::string Expected(const Bytes& call, const KindCase& k) {
  const CallFields f = DecodeCall(call, k.At);
  if (k.Kind == 2) return ListingLine(f, k.At);
  if (k.Kind == 3) return ImportLine(f, k.At);
  std::string joined;
  for (const std::string& field : DatabaseFields(f, k.At)) joined += field + "|";
  return joined;
}

unsigned Seed() {
  const char* given = std::getenv("KVT_KILL_SEED");
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
}

class KillDuringDownload : public ::testing::TestWithParam<int> {};

TEST_P(KillDuringDownload, NoCallRecordLost) {
  const KindCase& k = kKinds[GetParam()];
  const unsigned seed = Seed();
  SCOPED_TRACE("KVT_KILL_SEED=" + std::to_string(seed));
  std::mt19937 dice(seed);
  TempDir dir;
  if (k.Kind == 1) {
    std::filesystem::create_directory(dir / "baza");
    ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  }
  Exchange x(dir.path, {"--speed", "19200", "--model", std::to_string(k.At.Model), "--flags", k.Flags, "--records",
                        std::to_string(kRecords), "--seed", std::to_string(seed % 1000)});
  ASSERT_TRUE(x.Started());

  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", x.Slave()}};
  const Strings args = {"/n:1", "/s:19200", "/b:" + std::to_string(k.Kind)};
  int kills = 0;
  for (int run = 0; run < kKilledRuns; ++run) {
    testing::Child serv;
    ASSERT_TRUE(serv.Start(Bin("stnserv"), args, o));
    std::this_thread::sleep_for(std::chrono::milliseconds(dice() % k.LongestRunMs));
    serv.Signal(SIGKILL);
    const int status = serv.Wait(5000);
    ASSERT_NE(status, -1);
    if (status == 128 + SIGKILL)
      ++kills;
    else
      EXPECT_EQ(status, 0) << "run " << run << ": " << serv.Out();
    // The next run comes later (from cron, say): not while the rest of an
    // answer is still on the line, and not before the exchange has given up
    // a request frame that the kill cut short (after a second of silence);
    // else it would take the next run's identification for the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietLineMs));
  }
  const RunResult last = testing::Run(Bin("stnserv"), args, o);
  EXPECT_EQ(last.status, 0) << last.out << last.err << "requests:\n" << Slurp(x.Log()).substr(0, 4000);
  ASSERT_EQ(x.Stop(), 0);
  EXPECT_TRUE(x.Kept().empty()) << x.Kept().size() << " records left in the exchange";

  Strings expected;
  for (const Bytes& r : x.Original())
    if (!IsMarker(r)) expected.push_back(Expected(r, k));
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRecords));
  const Strings stored = StoredRecords(dir.path, k);
  std::size_t next = 0;
  int twice = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (next < expected.size() && stored[i] == expected[next]) {
      ++next;
    } else if (next > 0 && stored[i] == expected[next - 1]) {
      ++twice;
    } else {
      ADD_FAILURE() << "stored record " << i << " is not record " << next << " of the exchange:\n"
                    << Utf8(stored[i]) << "\n"
                    << (next < expected.size() ? Utf8(expected[next]) : "(none)");
      break;
    }
  }
  EXPECT_EQ(next, expected.size()) << "records missing from the output";
  EXPECT_LE(twice, kills);
  std::printf("%d of %d runs killed, %d records stored twice\n", kills, kKilledRuns, twice);
}

INSTANTIATE_TEST_SUITE_P(EachOutput, KillDuringDownload, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "b" + std::to_string(kKinds[info.param].Kind); });

}  // namespace
}  // namespace kvt::e2e
