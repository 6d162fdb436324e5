// Exchange round trip over random exchanges, in-process: the tables of a
// random exchange read as "/n:1 /o:A" reads them into the parameter file A;
// A copied as "/i:A /o:B" copies it (B is A in the current form); A
// programmed as "/n:1 /i:A" programs it into a second exchange of the same
// kind whose records start as markers. The second exchange must then hold
// the first one's records, but for the losses the tables make by design
// (named in support/exchange_states.h). KVT_SEED=n replays a run from its
// first seed, KVT_ROUNDS=n sets how many exchanges are tried.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "link/station_link.h"
#include "sim/loopback_port.h"
#include "sim/random_tables.h"
#include "sim/sim_core.h"
#include "stnprog/param_file.h"
#include "stnprog/station_read.h"
#include "stnprog/stnprog.h"
#include "support/exchange_states.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kvt::stnprog {
namespace {

using testing::ExchangeKind;
using testing::Records;

std::string Hex(const std::vector<uint8_t>& b) {
  std::string s;
  char h[4];
  for (uint8_t c : b) std::snprintf(h, sizeof h, "%02X ", c), s += h;
  return s;
}

// A virtual exchange of a kind, in this process, identified through its link.
struct Exchange {
  Exchange(const ExchangeKind& kind, bool markers) {
    sim::Identity id;
    id.Version = kind.Version;
    id.Trunks = static_cast<uint8_t>(kind.Trunks);
    id.Extensions = static_cast<uint8_t>(kind.Extensions);
    id.Flags = kind.Intercom ? 1 : 0;
    core = std::make_unique<sim::SimCore>(id);
    sim::RandomTables(core->Tables(), core->Id(), kind.TablesSeed);
    if (markers) core->Tables().MarkWritable();
    link.UsePort(std::make_unique<sim::LoopbackPort>(*core));
    identified = link.Identify() > 0;
    retries = 0;
    verNum = VersionValue(link.Version);
    verMajor = static_cast<int>(verNum);
  }
  StationEnv Env() const { return LinkEnv(link, verNum, verMajor); }
  // The records as read requests answer them, or without their trailing zero bytes.
  Records Kept(bool whole) const {
    Records out;
    for (int code = link::protocol::kTimerSteps; link::protocol::IsTableCode(static_cast<uint8_t>(code)); ++code) {
      sim::Bytes b;
      if (core->Tables().Read(static_cast<uint8_t>(code), b))
        out[static_cast<uint8_t>(code)] = whole ? b : testing::WithoutTrailingZeros(b);
    }
    return out;
  }

  std::unique_ptr<sim::SimCore> core;
  uint8_t port = 0, retries = 1, irq = 0;
  uint16_t speed = 0;
  link::StationLink link{port, retries, irq, speed};
  bool identified = false;
  double verNum = 0;
  int verMajor = 0;
};

ReadOutcome ReadText(const std::string& text, Tables& t, StationEnv& env, const std::function<bool()>& afterHeader) {
  std::string copy = text;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  const ReadOutcome r = ReadParams(f, t, env, afterHeader);
  std::fclose(f);
  return r;
}

// What the program writes on its standard output and error meanwhile.
class Captured {
 public:
  Captured() {
    std::fflush(stdout);
    std::fflush(stderr);
    out_ = dup(1), err_ = dup(2);
    file_ = std::tmpfile();
    dup2(fileno(file_), 1);
    dup2(fileno(file_), 2);
  }
  std::string Stop() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out_, 1), dup2(err_, 2);
    close(out_), close(err_);
    std::string text(static_cast<std::size_t>(std::ftell(file_)), '\0');
    std::rewind(file_);
    text.resize(std::fread(text.data(), 1, text.size(), file_));
    std::fclose(file_);
    return text;
  }

 private:
  int out_, err_;
  std::FILE* file_;
};

// "/n:1 /o:A": the exchange's tables as the parameter file's text.
std::string ReadExchange(Exchange& x) {
  Tables t;
  t.sl.Rows = std::min<int>(x.link.Trunks, SlTbl::kRows);
  common::ColorSets colors;
  ZagTbl progress("", colors.BoxBlueRed);
  EXPECT_EQ(ReadStationTables(x.link, t, x.Env(), progress, nullptr), -1);
  return RenderParamFile(t, x.Env());
}

// "/i:A /o:B" with files only: six trunk-line rows, 32 extensions, 12.2.
std::string CopyFile(const std::string& a) {
  Tables t;
  StationEnv env;
  const ReadOutcome r = ReadText(a, t, env, [] { return true; });
  EXPECT_EQ(r.Code, 0) << "line " << r.LineNo;
  return RenderParamFile(t, env);
}

// "/n:1 /i:A": the file read (the exchange identified again after its
// header), then every table programmed; what the run told.
std::string ProgramExchange(Exchange& x, const std::string& a) {
  common::ErrReport err(false);
  common::CmdLineOpts opts;
  opts.OptN = 1;
  common::TablesCfg cfg("baza\\Tables.cfg");
  common::ColorSets colors;
  auto t = std::make_unique<Tables>();
  t->sl.Rows = std::min<int>(x.link.Trunks, SlTbl::kRows);
  Stnprog p{err, opts, x.link, cfg, colors, *t, x.verNum, x.verMajor, false, {}, {}, {}};
  StationEnv env = p.Env();
  const ReadOutcome r = ReadText(a, *t, env, [&] {
    p.ApplyEnv(env);
    const bool ok = x.link.Identify() > 0;
    env = p.Env();
    return ok;
  });
  EXPECT_EQ(r.Code, 0) << "line " << r.LineNo;
  p.ApplyEnv(env);
  Captured told;
  UnloadStation(p);
  const std::string said = told.Stop();
  EXPECT_EQ(err.Code, 0) << said;
  return said;
}

// The records that differ, as "record 20: 00 15 .. instead of 00 16 ..".
std::string Differences(const Records& got, const Records& want) {
  std::string out;
  for (const auto& [code, record] : want) {
    const auto it = got.find(code);
    const std::string g = it == got.end() ? "none" : Hex(it->second);
    if (g != Hex(record)) out += "record " + Hex({code}) + ": " + g + "instead of " + Hex(record) + "\n";
  }
  return out;
}

// One exchange through the whole trip; false when something differed.
bool RoundTrip(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  const std::string context = "seed " + std::to_string(seed) + " (" + kind.Text() + ")";
  Exchange first(kind, false), second(kind, true);
  EXPECT_TRUE(first.identified && second.identified) << context;
  Captured toldRead;
  const std::string a = ReadExchange(first);
  const std::string saidReading = toldRead.Stop();
  EXPECT_EQ(testing::FirstDifference(testing::WithoutStepLengths(CopyFile(a)),
                                     testing::WithoutStepLengths(testing::CurrentForm(a))),
            "")
      << context;
  const std::string said = ProgramExchange(second, a);
  EXPECT_EQ(Differences(second.Kept(false), testing::Survivors(first.Kept(true), kind)), "") << context << "\n"
                                                                                             << saidReading << said;
  return !::testing::Test::HasFailure();
}

// Seeds that found a fault, kept as they were found.
TEST(ExchangeRoundTrip, SeedsThatFoundFaults) {
  const unsigned long found[] = {
      2,  // a priority above 99 came back as its first two digits (139 as 13)
  };
  for (unsigned long seed : found) EXPECT_TRUE(RoundTrip(seed)) << "seed " << seed;
}

TEST(ExchangeRoundTrip, RandomExchangesComeBackWhole) {
  const testing::SeedRun run = testing::Seeds(1000, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("exchange round trip: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  for (unsigned long i = 0; i < run.Count; ++i)
    if (!RoundTrip(run.First + i)) {
      std::printf("failing seed: KVT_SEED=%lu KVT_ROUNDS=1\n", run.First + i);
      break;
    }
}

}  // namespace
}  // namespace kvt::stnprog
