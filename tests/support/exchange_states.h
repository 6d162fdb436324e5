// Random exchanges for the round-trip tests of the programming program, and
// what of an exchange's records must come back after the trip exchange ->
// parameter file -> a second exchange of the same kind.
//
// An exchange is its kind (software version 10.0-12.3, 0-6 trunk lines,
// 1-32 extensions, intercom or not) and a seed for the virtual exchange's
// random tables (sim/random_tables.h), which give each record values over
// everything its layout carries. The environment variables KVT_SEED (the
// first seed) and KVT_ROUNDS (how many) replay or lengthen a run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "text/cp866.h"

namespace kvt::testing {

using Records = std::map<uint8_t, std::vector<uint8_t>>;

inline unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

// The seeds of a run: KVT_SEED or one from the clock, and KVT_ROUNDS or
// `rounds` of them.
struct SeedRun {
  unsigned long First, Count;
};
inline SeedRun Seeds(unsigned long rounds, unsigned long clockSeed) {
  return {EnvNumber("KVT_SEED", clockSeed), EnvNumber("KVT_ROUNDS", rounds)};
}

struct ExchangeKind {
  std::string Version;
  int Trunks = 6;
  int Extensions = 32;
  bool Intercom = false;
  uint32_t TablesSeed = 0;

  int Major() const { return std::atoi(Version.c_str()); }
  double Number() const { return std::strtod(Version.c_str(), nullptr); }
  std::string Text() const {
    std::ostringstream s;
    s << "version " << Version << ", " << Trunks << " trunk lines, " << Extensions << " extensions"
      << (Intercom ? ", intercom" : "") << ", tables seed " << TablesSeed;
    return s.str();
  }
  // The options of stnsim for this exchange.
  std::vector<std::string> StnsimOptions() const {
    return {"--version",     Version,
            "--trunks",      std::to_string(Trunks),
            "--extensions",  std::to_string(Extensions),
            "--flags",       Intercom ? "1" : "0",
            "--tables-seed", std::to_string(TablesSeed)};
  }
};

inline ExchangeKind RandomKind(unsigned long seed) {
  std::mt19937 rng(static_cast<uint32_t>(seed));
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ExchangeKind k;
  const int major = pick(10, 12);
  k.Version = std::to_string(major) + "." + std::to_string(pick(0, major == 12 ? 3 : 9));
  k.Trunks = pick(0, 6);
  static constexpr int kEdges[] = {1, 2, 15, 16, 17, 31, 32};
  k.Extensions = pick(0, 2) == 0 ? kEdges[pick(0, 6)] : pick(1, 32);
  k.Intercom = pick(0, 1) == 1;
  k.TablesSeed = static_cast<uint32_t>(rng());
  return k;
}

inline std::vector<uint8_t> WithoutTrailingZeros(std::vector<uint8_t> b) {
  while (!b.empty() && b.back() == 0) b.pop_back();
  return b;
}

namespace survival {

namespace p = link::protocol;

inline unsigned Word(const std::vector<uint8_t>& b, size_t at) {
  return (at < b.size() ? b[at] : 0) | (at + 1 < b.size() ? b[at + 1] : 0) << 8;
}

inline uint32_t Mask(const std::vector<uint8_t>& b, size_t at) {
  uint32_t m = 0;
  for (size_t i = 0; i < 4; ++i) m |= static_cast<uint32_t>(at + i < b.size() ? b[at + i] : 0) << (8 * i);
  return m;
}

inline void PutMask(std::vector<uint8_t>& b, size_t at, uint32_t m) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(m >> (8 * i));
}

// Timer values: the tables hold a number of steps, so a duration comes back
// as the whole steps it holds; a slot whose step length is 0 counts no steps
// and comes back 0, and so do the two unused slots (0 and 15). Each such
// loss is told when read.
inline std::vector<uint8_t> TimerValues(const std::vector<uint8_t>& steps, const std::vector<uint8_t>& values) {
  std::vector<uint8_t> out(p::kTimerBytes, 0);
  for (int slot = 1; slot < p::kTimerSlots; ++slot) {
    if (slot == p::kTimerUnusedSlot) continue;
    const unsigned unit = Word(steps, 2 * slot) & 0x0FFF;
    const unsigned w = unit == 0 ? 0 : Word(values, 2 * slot) / (2 * unit) * (2 * unit);
    out[2 * slot] = static_cast<uint8_t>(w & 0xFF);
    out[2 * slot + 1] = static_cast<uint8_t>(w >> 8);
  }
  return out;
}

// Forwarding: a byte that names no extension (0, above 32) is told when
// read, and shown, saved and sent as the extension keeping its calls.
inline std::vector<uint8_t> Forwarding(std::vector<uint8_t> b) {
  for (size_t k = 0; k < b.size(); ++k)
    if (b[k] == 0 || b[k] > p::kMaxExtensions) b[k] = static_cast<uint8_t>(k + 1);
  return b;
}

// Direction table t: a row has six cells for the exchange's own extensions,
// so it keeps the lowest six of them; the file holds a table only up to its
// first row without an extension, and only the tables of the trunk lines the
// exchange has (at most six) and the intercom's when there is one. The rest
// goes to the second exchange as the tables' empty start. Each loss is told
// when read, but for the tables of lines the exchange lacks: they direct no
// call.
inline uint32_t DirectionKept(uint32_t m, const ExchangeKind& x) {
  uint32_t kept = 0;
  int cells = 0;
  for (int bit = 0; bit < x.Extensions && cells < 6; ++bit)
    if (m & (1u << bit)) kept |= 1u << bit, ++cells;
  return kept;
}

inline std::vector<uint8_t> Direction(const std::vector<uint8_t>& b, int t, const ExchangeKind& x) {
  std::vector<uint8_t> out(p::kDirectionBytes, 0);
  const bool inFile = t < std::min(x.Trunks, 6) || (t == 6 && x.Intercom);
  for (int r = 0; inFile && r < p::kDirectionRows; ++r) {
    const uint32_t kept = DirectionKept(Mask(b, 4 * r), x);
    if (kept == 0) break;
    PutMask(out, 4 * r, kept);
  }
  return out;
}

// Trunk line: the table has one digit "0", which the exchange gets as 10.
// Told when read, and then not in the tables: flag bits that stand for no
// setting (5-7, and 3-4 up to version 10), an exit digit above 10 and a line
// type byte above 2 (the table keeps its built-in digit 8 and type 1).
inline uint8_t TrunkFlags(const ExchangeKind& x) { return x.Major() > 10 ? 0x1F : 0x07; }

inline std::vector<uint8_t> Trunk(std::vector<uint8_t> b, const ExchangeKind& x) {
  namespace t = p::trunk;
  if (!b.empty()) b[t::kFlags] &= TrunkFlags(x);
  if (b.size() > t::kExitDigit && b[t::kExitDigit] == 0) b[t::kExitDigit] = 10;
  if (b.size() > t::kExitDigit && b[t::kExitDigit] > 10) b[t::kExitDigit] = 8;
  if (b.size() > t::kLineType && b[t::kLineType] > 2) b[t::kLineType] = 0;
  return b;
}

// Extension, each loss told when read: the parameter file of software 10.x
// does not give the settings that came with 11 (bits 2, 20, 21); the tables
// do not hold mask bits that stand for no setting, nor a priority above 99
// (it has no room in the table's two digits and is sent as 99).
inline constexpr uint32_t kSettingBits = 0x3F3F1F07;
inline constexpr uint32_t kFromEleven = (1u << 2) | (1u << 20) | (1u << 21);

inline std::vector<uint8_t> Extension(std::vector<uint8_t> b, const ExchangeKind& x) {
  b.resize(std::max<size_t>(b.size(), p::extension::kPhonebook), 0);
  uint32_t m = Mask(b, 0) & kSettingBits;
  if (x.Major() <= 10) m &= ~kFromEleven;
  PutMask(b, 0, m);
  b[p::extension::kPriority] = std::min<uint8_t>(b[p::extension::kPriority], 99);
  return b;
}

inline std::string Hex(unsigned v, int width) {
  char h[16];
  std::snprintf(h, sizeof h, "%0*X", width, v);
  return h;
}

// The lines standard error must give while the exchange is read, for the
// values above that the tables have no room for (UTF-8).
inline std::vector<std::string> TrunkTold(const std::vector<uint8_t>& b, int line, const ExchangeKind& x) {
  namespace t = p::trunk;
  std::vector<std::string> out;
  const std::string name = "СЛ" + std::to_string(line + 1) + ": ";
  if (!b.empty() && (b[t::kFlags] & ~TrunkFlags(x)))
    out.push_back(name + "биты флагов " + Hex(b[t::kFlags] & ~TrunkFlags(x), 2) +
                  " в станции не значат ни одной установки; в таблицах их нет");
  if (x.Major() <= 10) return out;
  if (b.size() > t::kExitDigit && b[t::kExitDigit] > 10)
    out.push_back(name + "цифра выхода " + std::to_string(b[t::kExitDigit]) + " в станции больше 10; в таблицах она 8");
  if (b.size() > t::kLineType && b[t::kLineType] > 2)
    out.push_back(name + "тип линии " + std::to_string(b[t::kLineType] + 1) + " в станции больше 3; в таблицах он 1");
  return out;
}

// The timers' lines name the timer by its row's name, which is not the
// slot's number: what follows the name is matched.
inline std::vector<std::string> TimerTold(const std::vector<uint8_t>& steps, const std::vector<uint8_t>& values) {
  std::vector<std::string> out;
  for (int slot = 0; slot < p::kTimerSlots; ++slot) {
    const unsigned unit = Word(steps, 2 * slot) & 0x0FFF, w = Word(values, 2 * slot);
    if (w == 0) continue;
    if (slot == 0 || slot == p::kTimerUnusedSlot)
      out.push_back("таймеры: слот " + std::to_string(slot) + " в станции не используется; значение " +
                    std::to_string(w) + " не сохраняется");
    else if (unit == 0)
      out.push_back(": значение " + std::to_string(w) + " в станции при шаге 0 в таблицах не сохраняется");
    else if (w % (2 * unit) != 0)
      out.push_back(": значение " + std::to_string(w) + " в станции не кратно шагу (" + std::to_string(2 * unit) +
                    "); в таблицах " + std::to_string(w / (2 * unit)) + " шагов");
  }
  return out;
}

inline std::vector<std::string> ForwardingTold(const std::vector<uint8_t>& b) {
  std::vector<std::string> out;
  for (size_t k = 0; k < b.size(); ++k)
    if (b[k] == 0 || b[k] > p::kMaxExtensions)
      out.push_back("АЛ" + std::to_string(20 + k) + ": переадресация " + std::to_string(b[k]) +
                    " в станции не называет АЛ; в таблицах АЛ" + std::to_string(20 + k));
  return out;
}

// Direction tables: besides what a row cannot hold, what the file does not
// of a table it holds: the rows after the first empty one. (A table of a
// trunk line the exchange lacks directs no call: its loss is not told.)
inline std::vector<std::string> DirectionTold(const std::vector<uint8_t>& b, int t, const ExchangeKind& x) {
  static const char kRowLabels[] = "1234567890";
  std::vector<std::string> out;
  const std::string name = "Наведение " + std::to_string(t + 1);
  int empty = -1;
  bool afterEmpty = false;
  for (int r = 0; r < p::kDirectionRows; ++r) {
    const uint32_t kept = DirectionKept(Mask(b, 4 * r), x);
    if (const uint32_t lost = Mask(b, 4 * r) & ~kept)
      out.push_back(name + ", ряд " + kRowLabels[r] + ": биты " + Hex(lost, 8) +
                    " в станции - АЛ вне станции или больше шести; в таблицах их нет");
    if (kept == 0 && empty < 0) empty = r;
    afterEmpty |= kept != 0 && empty >= 0;
  }
  const bool inFile = t < std::min(x.Trunks, 6) || (t == 6 && x.Intercom);
  if (afterEmpty && inFile)
    out.push_back(name + ": ряды после пустого ряда " + kRowLabels[empty] + " в файл не попадают");
  return out;
}

inline std::vector<std::string> ExtensionTold(const std::vector<uint8_t>& b, int k, const ExchangeKind& x) {
  std::vector<std::string> out;
  const std::string name = "АЛ" + std::to_string(20 + k) + ": ";
  if (Mask(b, 0) & ~kSettingBits)
    out.push_back(name + "биты " + Hex(Mask(b, 0) & ~kSettingBits, 8) +
                  " в станции не значат ни одной установки; в таблицах их нет");
  if (const uint32_t fromEleven = Mask(b, 0) & kFromEleven; fromEleven != 0 && x.Major() <= 10)
    out.push_back(name + "установки версии 11 (биты " + Hex(fromEleven, 8) + ") в файл станции версии " + x.Version +
                  " не попадают");
  const unsigned priority = p::extension::kPriority < b.size() ? b[p::extension::kPriority] : 0;
  if (priority > 99)
    out.push_back(name + "приоритет " + std::to_string(priority) + " в станции больше 99; в таблицах он 99");
  return out;
}

}  // namespace survival

// What becomes of one record of the first exchange: what the second one
// holds of it after the trip, and the lines standard error must give for it
// while the first one is read (each value the tables or the file have no
// room for).
struct Fate {
  std::vector<uint8_t> Kept;
  std::vector<std::string> Told;
};

inline Fate FateOf(const Records& first, uint8_t code, const ExchangeKind& x) {
  namespace p = link::protocol;
  namespace s = survival;
  const std::vector<uint8_t>& record = first.at(code);
  if (code == p::kTimerValues) {
    const auto steps = first.find(p::kTimerSteps);
    const std::vector<uint8_t> units = steps == first.end() ? std::vector<uint8_t>{} : steps->second;
    return {s::TimerValues(units, record), s::TimerTold(units, record)};
  }
  if (code == p::kForwarding) return {s::Forwarding(record), s::ForwardingTold(record)};
  if (code >= p::kDirectionFirst && code < p::kDirectionFirst + p::kDirectionTables)
    return {s::Direction(record, code - p::kDirectionFirst, x), s::DirectionTold(record, code - p::kDirectionFirst, x)};
  if (code >= p::kTrunkFirst && code < p::kExtensionFirst)
    return {s::Trunk(record, x), s::TrunkTold(record, code - p::kTrunkFirst, x)};
  if (code >= p::kExtensionFirst)
    return {s::Extension(record, x), s::ExtensionTold(record, code - p::kExtensionFirst, x)};
  return {record, {}};
}

// The records a second exchange of kind x must hold after the trip (without
// their trailing zero bytes), from the first one's records as its read
// requests answer them.
inline Records Survivors(const Records& first, const ExchangeKind& x) {
  Records out;
  for (const auto& entry : first) out[entry.first] = WithoutTrailingZeros(FateOf(first, entry.first, x).Kept);
  return out;
}

// What standard error must tell while an exchange of kind x with these
// records is read.
inline std::vector<std::string> Told(const Records& first, const ExchangeKind& x) {
  std::vector<std::string> out;
  for (const auto& entry : first) {
    const std::vector<std::string> told = FateOf(first, entry.first, x).Told;
    out.insert(out.end(), told.begin(), told.end());
  }
  return out;
}

// The parameter file A as a files-only run of the programming program
// writes it again: the long header (a short one gets model 01 and the
// version 12.2 such a run assumes), trunk-line lines with the fields of
// later software (exit digit 8, line type 1, a blank dial buffer, as the
// short lines already say) and extension lines with a blank direct-call
// number. The timers' step lengths (columns 4-11) are the exchange's, for
// the file's reader only: no exchange, no step lengths, so they are left
// out (as "--:--:--") on both sides of a comparison.
inline std::string WithoutStepLengths(std::string text) {
  for (std::size_t at = text.find("\r\nT"); at != std::string::npos; at = text.find("\r\nT", at + 2))
    if (text.compare(at + 5, 1, " ") == 0 && text.compare(at + 8, 1, ":") == 0) text.replace(at + 6, 8, "--:--:--");
  return text;
}

inline std::string CurrentForm(const std::string& a) {
  std::string out;
  int section = -1, ppp = -1;
  std::size_t at = 0;
  long added = 0;  // characters the widened lines gained, which the end mark counts
  for (std::size_t end; (end = a.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = a.substr(at, end - at);
    const std::size_t was = line.size();
    if (line.rfind("; Конец файла"_cp, 0) == 0) {
      const std::size_t count = line.rfind(' ') + 1;
      line = line.substr(0, count) + std::to_string(std::stol(line.substr(count)) + added);
    } else if (!line.empty() && line[0] == '%') {
      section = std::atoi(line.c_str() + 2);
      ppp = std::atoi(line.c_str() + 5);
    } else if (!line.empty() && line[0] != ';') {
      if (section == 0 && line.size() < 9) line += " 01 12.2";
      if (section == 3 && line.size() == 14) line += "         ";
      if (section == 5 && ppp == 0 && line.size() == 41) line += "   ";
      added += static_cast<long>(line.size() - was);
    }
    out += line + "\r\n";
  }
  return out + a.substr(at);
}

// The first line where two texts differ, with both forms of it; empty when
// they are the same.
inline std::string FirstDifference(const std::string& got, const std::string& want) {
  std::size_t line = 1, at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) line += got[at++] == '\n';
  if (at == got.size() && at == want.size()) return "";
  const std::size_t from = got.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t start = from == std::string::npos ? 0 : from + 1;
  auto lineOf = [start](const std::string& s) { return s.substr(start, s.find('\r', start) - start); };
  return "line " + std::to_string(line) + ": \"" + lineOf(got) + "\" instead of \"" + lineOf(want) + "\"";
}

}  // namespace kvt::testing
