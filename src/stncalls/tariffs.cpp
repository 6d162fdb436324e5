/*
 * Turns the text of a tariff file into a table of prefixes and prices calls from it. Load reads
 * the file and Parse walks its lines, handing each one that is neither blank nor a comment to
 * AddLine, which checks it and files it under its prefix. Cost then finds the tariff through
 * Match, rounds the duration up with BilledSeconds and multiplies in integers. Loading stops at
 * the first bad line, and the lines before it stay in the table.
 */
#include "stncalls/tariffs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/format.h"
#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr int kMaxPrefix = 18;            // the dialled number's width
constexpr int kMaxSeconds = 24 * 3600;    // the exchange counts durations within a day
constexpr int kPriceDecimals = 4;         // hundredths of a kopeck
constexpr int64_t kMaxPrice = 100000000;  // 10,000 a minute, far above any tariff

std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A lead byte whose continuation bytes would run past the end fails here, before the loop
    // below reads them; the added 1 lets a plain ASCII byte stand last.
    if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += 1 + extra;
  }
  return true;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ';');) fields.push_back(Trimmed(f));
  // getline yields nothing after a final ";", so the empty last field is added by hand; a line
  // ending in ";" then keeps its field count and is refused for that field's value.
  if (!line.empty() && line.back() == ';') fields.emplace_back();
  return fields;
}

bool Digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "12.50", "12,5" or "3" in hundredths of a minor unit.
bool ParsePrice(const std::string& s, int64_t& out) {
  const std::size_t point = s.find_first_of(".,");
  const std::string whole = s.substr(0, point), part = point == std::string::npos ? "" : s.substr(point + 1);
  if (!Digits(whole) || whole.size() > 5 || (point != std::string::npos && !Digits(part)) ||
      part.size() > kPriceDecimals)
    return false;
  out = std::atoll(whole.c_str());
  // Missing decimals count as zeros: "12.5" starts at 12 and becomes 125, 1250, 12500, 125000.
  for (int i = 0; i < kPriceDecimals; ++i) out = out * 10 + (i < static_cast<int>(part.size()) ? part[i] - '0' : 0);
  return out <= kMaxPrice;
}

bool ParseSeconds(const std::string& s, int least, int& out) {
  // Five digits are enough for 86400 and keep atoi within int.
  if (!Digits(s) || s.size() > 5) return false;
  out = std::atoi(s.c_str());
  return out >= least && out <= kMaxSeconds;
}

}  // namespace

// Free seconds are a threshold, not a discount: with 60;1;3 a call of 3 s bills 0 and one of 4 s
// bills the full 60.
int BilledSeconds(const Tariff& t, int duration) {
  if (duration <= t.Free) return 0;
  if (duration <= t.First) return t.First;
  // Rounds the rest up to whole next intervals: with 60;60;0, 61 s gives 60 + (1 + 59) / 60 * 60 =
  // 120. Next is at least 1 by AddLine's check, so the division holds.
  return t.First + (duration - t.First + t.Next - 1) / t.Next * t.Next;
}

bool Tariffs::AddLine(const std::string& line, std::string& reason) {
  const std::vector<std::string> f = Split(line);
  Tariff t;
  if (f.size() != 6) {
    reason = common::Format(Shown("%zu полей через \";\", а нужно 6: префикс;название;цена за минуту;"
                                  "первый интервал;следующий интервал;бесплатные секунды"_cp)
                                .c_str(),
                            f.size());
    return false;
  }
  t.Prefix = f[0];
  t.Name = f[1];
  if (!Digits(t.Prefix) || t.Prefix.size() > kMaxPrefix)
    reason = Shown("префикс \""_cp) + t.Prefix + Shown("\": не цифры набора (от 1 до 18)"_cp);
  else if (byPrefix_.count(t.Prefix))
    reason = Shown("префикс "_cp) + t.Prefix + Shown(" уже задан выше"_cp);
  else if (!ParsePrice(f[2], t.PricePerMinute))
    reason = Shown("цена \""_cp) + f[2] + Shown("\": не число вида 12.50 (до 4 знаков после точки)"_cp);
  else if (!ParseSeconds(f[3], 1, t.First))
    reason = Shown("первый интервал \""_cp) + f[3] + Shown("\": не число секунд от 1 до 86400"_cp);
  else if (!ParseSeconds(f[4], 1, t.Next))
    reason = Shown("следующий интервал \""_cp) + f[4] + Shown("\": не число секунд от 1 до 86400"_cp);
  else if (!ParseSeconds(f[5], 0, t.Free))
    reason = Shown("бесплатные секунды \""_cp) + f[5] + Shown("\": не число секунд до 86400"_cp);
  // The checks above report only through reason, so it must be empty on entry.
  if (!reason.empty()) return false;
  // The size before push_back is the new tariff's index. An index stays valid when the vector
  // grows, and t.Prefix is still needed until the move below.
  byPrefix_[t.Prefix] = tariffs_.size();
  if (std::find(lengths_.begin(), lengths_.end(), t.Prefix.size()) == lengths_.end()) {
    lengths_.push_back(t.Prefix.size());
    std::sort(lengths_.rbegin(), lengths_.rend());
  }
  tariffs_.push_back(std::move(t));
  return true;
}

bool Tariffs::Parse(const std::string& raw, std::string& reason) {
  std::string text = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? raw.substr(3) : raw;
  // The encoding is chosen for the text as a whole: one malformed sequence has all of it
  // converted.
  if (!IsUtf8(text)) text = text::ToUtf8(text);
  std::stringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in the reason matches the file.
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trimmed(line);
    if (t.empty()) continue;
    if (t[0] == '#') {
      const std::string comment = Trimmed(t.substr(1));
      // A later currency line replaces an earlier one.
      if (comment.compare(0, 9, "currency:") == 0) currency_ = Trimmed(comment.substr(9));
      continue;
    }
    if (!AddLine(t, reason)) {
      reason = Shown("строка "_cp) + std::to_string(n) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool Tariffs::Load(const std::string& path, std::string& reason) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (!in || !(text << in.rdbuf())) {
    reason = path + Shown(": не открыть файл тарифов"_cp);
    return false;
  }
  if (Parse(text.str(), reason)) return true;
  reason = path + ": " + reason;
  return false;
}

const Tariff* Tariffs::Match(const std::string& number) const {
  // Longest first makes the first hit the answer: with prefixes 8 and 89, "8912" tries "89" before
  // "8". The pointer returned goes into tariffs_, so adding more tariffs can invalidate it.
  for (std::size_t len : lengths_) {
    if (len > number.size()) continue;
    const auto it = byPrefix_.find(number.substr(0, len));
    if (it != byPrefix_.end()) return &tariffs_[it->second];
  }
  return nullptr;
}

CallCost Tariffs::Cost(const std::string& number, int duration) const {
  if (number.empty()) return {};
  const Tariff* t = Match(number);
  if (!t) return {0, false, nullptr};
  // Seconds times hundredths of a kopeck per minute, to kopecks, half up.
  const int64_t scaled = static_cast<int64_t>(BilledSeconds(*t, duration)) * t->PricePerMinute;
  // 6000 is 60 seconds times 100 hundredths, and 3000 is half of it. At 12.50 with 60;60;0, a 61 s
  // call gives 120 * 125000 = 15000000, hence 2500 kopecks.
  return {(scaled + 3000) / 6000, true, t};
}

std::string Money(int64_t minor, char point) {
  // The sign is printed apart because -50 / 100 is 0 and would lose it; -50 comes out as "-0.50".
  return common::Format("%s%lld%c%02lld", minor < 0 ? "-" : "", static_cast<long long>(std::llabs(minor) / 100), point,
                        static_cast<long long>(std::llabs(minor) % 100));
}

std::string DefaultTariffs() {
  const char* given = std::getenv("KVT_TARIFFS");
  // A variable set to nothing counts as unset and falls through to the file.
  if (given && *given) return Typed(given);
  std::error_code ec;
  // The path is relative to the working directory; with the error code, a failed lookup gives ""
  // instead of throwing.
  return std::filesystem::exists("baza/tariffs.txt", ec) ? "baza/tariffs.txt" : "";
}

}  // namespace kvt::stncalls
