// Programming an exchange from a damaged parameter file: a random
// exchange's file, damaged at random (cut at any byte, a line dropped,
// repeated or split, a TAB or NUL put into a line, an overlong comment),
// programmed as "/n:1 /i" programs it. Either the exchange then holds
// exactly what the undamaged file programs, or the run refused before its
// first write and the exchange is as it was. KVT_SEED=n replays a run,
// KVT_ROUNDS=n sets how many exchanges are tried (each with many damages).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>

#include "exchange_rig.h"
#include "stnprog/flow/file_check.h"

namespace kvt::stnprog {
namespace {

using testing::ExchangeKind;
using testing::Records;

constexpr int kDamagesPerExchange = 60;

// The start of every line of the text (and its end).
std::vector<std::size_t> LineStarts(const std::string& text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  return starts;
}

// One random damage of the text, and what it was.
std::string Damaged(const std::string& text, std::mt19937& rng, std::string& what) {
  const std::vector<std::size_t> starts = LineStarts(text);
  const std::size_t lines = starts.size() - 1;
  auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const std::size_t line = pick(lines), at = pick(text.size() + 1);
  const std::string whole = text.substr(starts[line], starts[line + 1] - starts[line]);
  switch (pick(6)) {
    case 0: what = "cut at byte " + std::to_string(at); return text.substr(0, at);
    case 1:
      what = "line " + std::to_string(line + 1) + " dropped";
      return text.substr(0, starts[line]) + text.substr(starts[line + 1]);
    case 2:
      what = "line " + std::to_string(line + 1) + " repeated";
      return text.substr(0, starts[line + 1]) + whole + text.substr(starts[line + 1]);
    case 3: what = "split at byte " + std::to_string(at); return text.substr(0, at) + "\r\n" + text.substr(at);
    case 4: {
      const char c = pick(2) ? '\t' : '\0';
      what = std::string(c ? "TAB" : "NUL") + " at byte " + std::to_string(at);
      return text.substr(0, at) + c + text.substr(at);
    }
    default: {
      const std::size_t length = 120 + pick(900);
      what = "comment of " + std::to_string(length) + " characters before line " + std::to_string(line + 1);
      return text.substr(0, starts[line]) + ";" + std::string(length, 'x') + "\r\n" + text.substr(starts[line]);
    }
  }
}

// "/n:1 /i:A" in this process: the file read for the exchange, then the
// programming with its check; the error code it ended with.
int ProgramFrom(Exchange& x, const std::string& text) {
  auto t = std::make_unique<Tables>();
  t->sl.Rows = std::min<int>(x.link.Trunks, SlTbl::kRows);
  StationEnv env = x.Env();
  const ReadOutcome r = ReadText(text, *t, env, [&] {
    const bool ok = x.link.Identify() > 0;
    env = x.Env();
    return ok;
  });
  if (r.Code != 0) return r.Code;
  common::ErrReport err(false);
  common::CmdLineOpts opts;
  opts.OptN = 1;
  CopyName(opts.InName, "A.DAT");
  common::TablesCfg cfg("baza\\Tables.cfg");
  common::ColorSets colors;
  Stnprog p{err, opts, x.link, cfg, colors, *t, x.verNum, x.verMajor, false, {}, {}, {}, {}, {}};
  Captured told;
  TakeFileCheck(p, r, {});
  UnloadStation(p);
  told.Stop();
  return err.Code;
}

bool SameRecords(const Records& a, const Records& b) { return a == b; }

// One exchange's file through many damages; false at the first wrong one.
bool DamagesOf(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  Exchange first(kind, false);
  Captured quiet;
  const std::string a = ReadExchange(first);
  Exchange reference(kind, true);
  const Records untouched = reference.Kept(true);
  EXPECT_EQ(ProgramFrom(reference, a), 0) << "seed " << seed << ": the whole file";
  quiet.Stop();
  const Records whole = reference.Kept(true);
  std::mt19937 rng(static_cast<unsigned>(seed));
  for (int i = 0; i < kDamagesPerExchange; ++i) {
    std::string what;
    const std::string damaged = Damaged(a, rng, what);
    Exchange x(kind, true);
    const int code = ProgramFrom(x, damaged);
    const Records got = x.Kept(true);
    const bool sound = code == 0 ? SameRecords(got, whole) : code == 37 && SameRecords(got, untouched);
    if (!sound) {
      if (std::getenv("KVT_SHOW")) std::fwrite(damaged.data(), 1, damaged.size(), stderr);
      ADD_FAILURE() << "seed " << seed << " (" << kind.Text() << "), damage " << i << ": " << what << ": code " << code
                    << (code == 0 ? ", the exchange differs from the whole file's" : ", the exchange was written");
      return false;
    }
  }
  return true;
}

TEST(DamagedFile, ProgramsWhatTheWholeFileHoldsOrRefusesBeforeWriting) {
  const testing::SeedRun run = testing::Seeds(20, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("damaged parameter files: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  for (unsigned long i = 0; i < run.Count; ++i)
    if (!DamagesOf(run.First + i)) {
      std::printf("failing seed: KVT_SEED=%lu KVT_ROUNDS=1\n", run.First + i);
      break;
    }
}

}  // namespace
}  // namespace kvt::stnprog
