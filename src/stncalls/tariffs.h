// The tariff file: the price of an outgoing call by the longest prefix of its
// dialled number, billed in intervals after free seconds, computed exactly in
// the currency's minor units (kopecks) and rounded once per call.
//
//   # currency: руб
//   # prefix;name;price per minute;first interval s;next interval s;free s
//   8;Междугородные;12.50;60;60;0
//   89;Мобильные;3.20;60;1;3
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvt::stncalls {

struct Tariff {
  std::string Prefix;
  std::string Name;                     // UTF-8
  int64_t PricePerMinute = 0;           // hundredths of a minor unit (0.0001 of the currency)
  int First = 60, Next = 60, Free = 0;  // seconds
};

// What one call costs; Priced is false for an outgoing call no prefix matches.
struct CallCost {
  int64_t Minor = 0;
  bool Priced = true;
  const Tariff* By = nullptr;  // nullptr for an incoming call or no tariff
};

class Tariffs {
 public:
  // Parses the file's text (CP866 or UTF-8); false with "line N: why" (UTF-8).
  bool Parse(const std::string& text, std::string& reason);
  // Reads and parses a file; the reason names it.
  bool Load(const std::string& path, std::string& reason);

  // The tariff of the longest prefix of number, or nullptr.
  const Tariff* Match(const std::string& number) const;
  // A call without a dialled number is incoming and costs nothing.
  CallCost Cost(const std::string& number, int duration) const;

  const std::string& Currency() const { return currency_; }
  std::size_t Size() const { return tariffs_.size(); }

 private:
  bool AddLine(const std::string& line, std::string& reason);

  std::vector<Tariff> tariffs_;
  std::unordered_map<std::string, std::size_t> byPrefix_;
  std::vector<std::size_t> lengths_;  // the prefixes' lengths, longest first
  std::string currency_;
};

// The seconds a call of that length is billed for (0 when free).
int BilledSeconds(const Tariff& t, int duration);

// A number of minor units as "12.50" (or "12,50" with a decimal comma).
std::string Money(int64_t minor, char point = '.');

// The tariff file used without --tariffs: KVT_TARIFFS, else
// baza/tariffs.txt when it exists, else none ("").
std::string DefaultTariffs();

}  // namespace kvt::stncalls
