// Exchange round trip with the real programs: a random exchange (stnsim
// --tables-seed) read by "stnprog /n:1 /o:A.DAT", the file copied by
// "stnprog /i:A.DAT /o:B.DAT", and programmed by "stnprog /n:1 /i:A.DAT"
// into a second exchange of the same kind whose records start as markers
// (--markers). The second exchange keeps the first one's records but for
// the losses named in support/exchange_states.h. stndiff then finds no
// difference between the file and itself, nor between the second exchange and the
// file it was programmed from (timers counted in the exchange's own step
// lengths), and against the first only in the direction rows the file has
// no room for; a random edit of the file gives exactly that edit's line in
// both modes. A few exchanges only (the in-process test in tests/stnprog
// tries many); KVT_SEED=n and KVT_ROUNDS=n choose them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include "e2e_rig.h"
#include "support/exchange_states.h"
#include "table_exchanges.h"

namespace kvt::e2e {
namespace {

using testing::ExchangeKind;
using testing::Records;

RunResult RunIn(const char* program, const std::string& cwd, const std::string& com1, const Strings& args) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  return testing::Run(Bin(program), args, o);
}

RunResult Prog(const std::string& cwd, const std::string& com1, const Strings& args) {
  return RunIn("stnprog", cwd, com1, args);
}

RunResult Diff(const std::string& cwd, const std::string& com1, const Strings& args) {
  return RunIn("stndiff", cwd, com1, args);
}

const std::string kSame = "Различий нет\n";

// The CR LF lines of a file's section "% TT 000", with their offsets.
std::vector<std::pair<std::size_t, std::string>> SectionLines(const std::string& text, const std::string& header) {
  std::vector<std::pair<std::size_t, std::string>> out;
  std::size_t at = text.find("\r\n" + header + "\r\n");
  if (at == std::string::npos) return out;
  for (at = text.find("\r\n", at + 2) + 2; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    if (line.rfind("%", 0) == 0 || end == std::string::npos) break;
    if (!line.empty() && line[0] != ';') out.emplace_back(at, line);
    at = end + 2;
  }
  return out;
}

// One random change of a value of the file, and the line stndiff must give
// for it (UTF-8): a timer's steps (within what its step length lets a slot
// hold) or an extension's forwarding target.
struct Edit {
  std::string Text, Line;
};
Edit RandomEdit(const std::string& a, int extensions, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto forwarding = SectionLines(a, "% 02 000");
  if (extensions > 1 && pick(0, 1) == 0 && !forwarding.empty()) {
    const auto& [at, line] = forwarding[static_cast<std::size_t>(pick(0, static_cast<int>(forwarding.size()) - 1))];
    const int old = std::stoi(line.substr(3));
    int target = pick(20, 18 + extensions);
    if (target >= old) ++target;
    std::string text = a;
    text.replace(at + 3, 2, std::to_string(target));
    return {text, "Переадресация: " + line.substr(0, 2) + ": " + std::to_string(old) + " -> " + std::to_string(target)};
  }
  std::vector<std::pair<std::size_t, std::string>> timers;
  for (const auto& t : SectionLines(a, "% 01 000"))
    if (t.second.substr(4, 8) != "00:00:00") timers.push_back(t);
  const auto& [at, line] = timers[static_cast<std::size_t>(pick(0, static_cast<int>(timers.size()) - 1))];
  const int unit =
      std::stoi(line.substr(4, 2)) * 240 + std::stoi(line.substr(7, 2)) * 4 + std::stoi(line.substr(10, 2)) / 25;
  const std::size_t valueEnd = line.find(' ', 13);
  const int old = std::stoi(line.substr(13, valueEnd - 13));
  int value = pick(0, std::min(98, 0xFFFF / (2 * unit) - 1));
  if (value >= old) ++value;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02i", value);
  std::string text = a;
  text.replace(at + 13, valueEnd - 13, digits);
  std::string description = Utf8(line.substr(line.find(" - ") + 3));
  description.erase(0, description.find_first_not_of(' '));
  return {text, "Временные параметры: " + line.substr(0, 3) + " " + description + ": " + std::to_string(old) + " -> " +
                    std::to_string(value)};
}

// stndiff over the round trip (see the top).
void DiffRoundTrip(const std::string& work, const Exchange& first, const Exchange& second, int extensions,
                   unsigned long seed) {
  RunResult r = Diff(work, second.Slave(), {"/n:1", "A.DAT"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kSame);
  r = Diff(work, "none", {"A.DAT", "A.DAT"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kSame);
  r = Diff(work, first.Slave(), {"/n:1", "A.DAT"});
  for (const std::string& line : CrLfLines(r.out))
    EXPECT_TRUE(line.rfind("Наведение ", 0) == 0 || line.rfind("Различий", 0) == 0) << line;

  std::mt19937 rng(static_cast<uint32_t>(seed));
  const Edit e = RandomEdit(Slurp(work + "/A.DAT"), extensions, rng);
  SCOPED_TRACE("edit: " + e.Line);
  Spit(work + "/E.DAT", e.Text);
  const std::string told = e.Line + "\nРазличий: 1 в таблицах: 1\n";
  r = Diff(work, "none", {"A.DAT", "E.DAT"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, told);
  r = Diff(work, second.Slave(), {"/n:1", "E.DAT"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, told);
}

// The tables of a stnsim state file, by read request code.
Records StateRecords(const std::string& stateFile) {
  Records out;
  for (const std::string& line : CrLfLines(Slurp(stateFile))) {
    Bytes b;
    if (line.rfind("table ", 0) == 0 && ParseHex(line.substr(9), b))
      out[static_cast<uint8_t>(std::stoi(line.substr(6, 2), nullptr, 16))] = b;
  }
  return out;
}

std::string Differences(const Records& got, const Records& want) {
  std::string out;
  for (const auto& [code, record] : want) {
    const auto it = got.find(code);
    if (it == got.end() || testing::WithoutTrailingZeros(it->second) != record)
      out += "record " + Hex(code, 1)[0] + " differs\n";
  }
  return out;
}

void RoundTrip(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + " (" + kind.Text() + ")");
  TempDir dir;
  for (const char* sub : {"one", "two", "work"}) mkdir((dir / sub).c_str(), 0755);
  const std::string work = dir / "work";
  const Strings options = Concat({{"--speed", "19200"}, kind.StnsimOptions()});

  Exchange first(dir / "one", options);
  ASSERT_TRUE(first.Started());
  RunResult r = Prog(work, first.Slave(), {"/n:1", "/s:19200", "/o:A.DAT"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string a = Slurp(work + "/A.DAT");
  ASSERT_GE(StateRecords(first.State()).size(), 14u);  // timers, forwarding, numbers, direction tables at least
  for (const std::string& line : testing::Told(StateRecords(first.State()), kind))
    EXPECT_NE(r.err.find(line), std::string::npos) << "not told: " << line << "\n" << r.err;

  r = Prog(work, dir / "none", {"/i:A.DAT", "/o:B.DAT"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(testing::FirstDifference(testing::WithoutStepLengths(Slurp(work + "/B.DAT")),
                                     testing::WithoutStepLengths(testing::CurrentForm(a))),
            "");

  Exchange second(dir / "two", Concat({options, {"--markers"}}));
  ASSERT_TRUE(second.Started());
  r = Prog(work, second.Slave(), {"/n:1", "/s:19200", "/i:A.DAT"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  DiffRoundTrip(work, first, second, kind.Extensions, seed);
  ASSERT_EQ(first.Stop(), 0);
  ASSERT_EQ(second.Stop(), 0);
  EXPECT_EQ(Differences(StateRecords(second.State()), testing::Survivors(StateRecords(first.State()), kind)), "")
      << r.err;
}

TEST(ExchangeRoundTrip, RandomExchangesThroughThePrograms) {
  const testing::SeedRun run = testing::Seeds(2, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("exchange round trip through stnsim: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  for (unsigned long i = 0; i < run.Count && !HasFailure(); ++i) RoundTrip(run.First + i);
}

}  // namespace
}  // namespace kvt::e2e
