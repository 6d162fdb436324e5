// Parameter files with edge values, in-process: a random exchange's file A
// ("/n:1 /o:A") gets a few of its values replaced by an edge of what a field
// can hold (blank, 0, 1, its largest, a letter, a digit changed). A file M
// the reader takes is then a fixed point of its current form C ("/i:M /o:C"
// and "/i:C /o:D" give the same bytes), and programming C into a second
// exchange ("/n:1 /i:C") and reading that one back ("/n:1 /o:E") gives C
// again byte for byte, but for the timers' step lengths, which are the
// exchange's, and what the exchange keeps in its own form or not at all
// (named below); stndiff finds no difference between C and E. KVT_SEED=n
// replays a run from its first seed, KVT_ROUNDS=n sets how many files are
// tried.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "exchange_rig.h"
#include "stndiff/compare.h"
#include "stndiff/output.h"
#include "stndiff/side.h"
#include "support/exchange_states.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kvt::stnprog {
namespace {

using testing::ExchangeKind;

// The places of the values of the file's data lines (every word but the
// header's and the timers' descriptions after " - "); whether it is a
// number.
struct Word {
  std::size_t At, Size;
  bool Number;
};
std::vector<Word> ValueWords(const std::string& text) {
  std::vector<Word> out;
  int section = -1, ppp = -1;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = text.substr(at, end - at);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '%') {
      section = std::atoi(line.c_str() + 2);
      ppp = std::atoi(line.c_str() + 5);
      continue;
    }
    const std::size_t valuesEnd = section == 1 ? std::min(line.find(" - "), line.size()) : line.size();
    // The words from which on a line holds numbers: a trunk line's dial
    // buffer, an extension's direct call, a phonebook's entry.
    const int firstNumber = section == 3 ? 4 : section == 5 && ppp == 0 ? 6 : section >= 5 ? 1 : 99;
    int index = 0;
    for (std::size_t w = 0; w < valuesEnd;) {
      if (line[w] == ' ') {
        ++w;
        continue;
      }
      std::size_t e = w;
      while (e < valuesEnd && line[e] != ' ') ++e;
      if (section != 0) out.push_back({at + w, e - w, index >= firstNumber});
      ++index;
      w = e;
    }
  }
  return out;
}

// One edge value of the same width in place of a word (the file's fields
// stand at fixed columns). A number gets no letter: the file takes any
// character in a number, which the exchange's packed digits cannot hold.
std::string EdgeValue(const std::string& was, bool number, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::size_t n = was.size();
  std::string v = was;
  switch (pick(0, number ? 4 : 5)) {
    case 0: return std::string(n, ' ');
    case 1: return std::string(n, '0');
    case 2: return std::string(n - 1, '0') + "1";
    case 3: return std::string(n, '9');
    case 4:
      v[static_cast<std::size_t>(pick(0, static_cast<int>(n) - 1))] = static_cast<char>('0' + pick(0, 9));
      return v;
    default: return std::string(n, 'x');
  }
}

std::string WithEdgeValues(std::string text, std::mt19937& rng) {
  const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
  for (int i = 0; i < edits; ++i) {
    const std::vector<Word> words = ValueWords(text);
    const Word w = words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng)];
    text.replace(w.At, w.Size, EdgeValue(text.substr(w.At, w.Size), w.Number, rng));
  }
  return text;
}

// "/i:M /o:C" without an exchange: the file's current form, or empty when
// the reader refused it.
std::string CurrentFormOf(const std::string& m, const StationEnv& start) {
  Tables t;
  StationEnv env = start;
  if (ReadText(m, t, env, [] { return true; }).Code != 0) return "";
  return RenderParamFile(t, env);
}

// The file C programmed into a second exchange as "/n:1 /i:C" does it (C
// is whole as its writer left it), then "/n:1 /o:E"; empty when the
// programming refused a value the exchange has no room for.
std::string ThroughExchange(Exchange& x, const std::string& c) {
  auto t = std::make_unique<Tables>();
  t->sl.Rows = std::min<int>(x.link.Trunks, SlTbl::kRows);
  StationEnv env = x.Env();
  const ReadOutcome r = ReadText(c, *t, env, [&] { return x.link.Identify() > 0 && (env = x.Env(), true); });
  EXPECT_EQ(r.Code, 0);
  EXPECT_TRUE(r.Damages.empty()) << (r.Damages.empty() ? "" : r.Damages.front().Why);
  int code = 0;
  Program(x, *t, &code);
  return code == 0 ? ReadExchange(x) : "";
}

// The file as the exchange gives it back: a direction row holds a set of
// extensions, so its cells come back in ascending order, each once, the
// empty ones (00) last; an extension's priority not set comes back 00.
std::string AsTheExchangeKeepsIt(const std::string& text) {
  constexpr std::size_t kPriorityColumn = 39;
  std::string out, section;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] == '%') section = line;
    const bool data = !line.empty() && line[0] != '%' && line[0] != ';';
    if (data && section.compare(0, 5, "% 04 ") == 0) {
      std::set<std::string> cells;
      for (std::size_t c = 3; c + 2 <= line.size(); c += 3)
        if (line.compare(c, 2, "00") != 0) cells.insert(line.substr(c, 2));
      std::string row = line.substr(0, 2);
      for (const std::string& cell : cells) row += " " + cell;
      while (row.size() < line.size()) row += " 00";
      line = row;
    }
    if (data && section == "% 05 000" && line.compare(kPriorityColumn, 2, "  ") == 0)
      line.replace(kPriorityColumn, 2, "00");
    out += line + "\r\n";
  }
  return out + text.substr(text.rfind("\r\n") + 2);
}

// A timer whose step length the exchange gives as 0 holds no value there:
// the tables keep their own, which E then shows. The text with E's values
// of those timers.
std::string WithValuesOfStepZero(std::string text, const std::string& e) {
  auto value = [](const std::string& t, std::size_t line) {
    const std::size_t at = line + 2 + 13;
    return std::make_pair(at, t.find(' ', at) - at);
  };
  std::map<std::string, std::string> given;
  for (std::size_t at = e.find("\r\nT"); at != std::string::npos; at = e.find("\r\nT", at + 2))
    if (e.compare(at + 5, 10, " 00:00:00 ") == 0) {
      const auto [from, size] = value(e, at);
      given[e.substr(at + 2, 3)] = e.substr(from, size);
    }
  for (std::size_t at = text.find("\r\nT"); at != std::string::npos; at = text.find("\r\nT", at + 2))
    if (const auto it = given.find(text.substr(at + 2, 3)); it != given.end()) {
      const auto [from, size] = value(text, at);
      text.replace(from, size, it->second);
    }
  return text;
}

// What stndiff prints (UTF-8) for two parameter files of these texts read
// without an exchange; empty when they hold the same.
std::string FileDifferences(const std::string& a, const std::string& b) {
  const testing::TempDir dir;
  testing::Spit(dir / "A.DAT", a);
  testing::Spit(dir / "B.DAT", b);
  stndiff::Side sa, sb;
  if (stndiff::ReadParamSide(dir / "A.DAT", sa, nullptr).Code != 0 ||
      stndiff::ReadParamSide(dir / "B.DAT", sb, nullptr).Code != 0)
    return "not read";
  const stndiff::Differences d = stndiff::Compare(sa, sb, true);
  return d.empty() ? "" : stndiff::RenderText(d);
}

struct Outcome {
  bool Ok, Refused;
};

Outcome RoundTrip(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + " (" + kind.Text() + ")");
  Exchange first(kind, false), second(kind, true);
  EXPECT_TRUE(first.identified && second.identified);
  Captured quiet;
  const std::string a = ReadExchange(first);
  std::mt19937 rng(static_cast<uint32_t>(seed));
  const std::string m = WithEdgeValues(a, rng);
  const std::string c = CurrentFormOf(m, second.Env());
  if (c.empty()) {
    quiet.Stop();
    return {true, true};
  }
  const std::string d = CurrentFormOf(c, second.Env());
  const std::string e = ThroughExchange(second, c);
  quiet.Stop();
  EXPECT_EQ(testing::FirstDifference(d, c), "") << "file:\n" << m;
  if (e.empty()) return {!::testing::Test::HasFailure(), true};
  const std::string given = WithValuesOfStepZero(c, e);
  EXPECT_EQ(testing::FirstDifference(testing::WithoutStepLengths(e),
                                     AsTheExchangeKeepsIt(testing::WithoutStepLengths(given))),
            "")
      << "file:\n"
      << m;
  EXPECT_EQ(FileDifferences(given, e), "") << "file:\n" << m;
  return {!::testing::Test::HasFailure(), false};
}

TEST(EdgeValuesRoundTrip, FilesWithEdgeValuesComeBackAsTheirCurrentForm) {
  const testing::SeedRun run = testing::Seeds(300, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("edge values round trip: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  unsigned long refused = 0;
  for (unsigned long i = 0; i < run.Count; ++i) {
    const Outcome o = RoundTrip(run.First + i);
    refused += o.Refused;
    if (!o.Ok) {
      std::printf("failing seed: KVT_SEED=%lu KVT_ROUNDS=1\n", run.First + i);
      break;
    }
  }
  std::printf("files refused by the reader or the programming: %lu\n", refused);
}

}  // namespace
}  // namespace kvt::stnprog
