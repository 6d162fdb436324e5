// What the service program must write for a call record of the exchange,
// worked out here on its own from the record's bytes (calendar dates through
// std::chrono), so that the files written can be checked byte for byte.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kvt::e2e {

struct Installation {
  int Model = 1;
  int StationCount = 1;  // stations counted for the extra column (model 2 only)
  int UnitSeconds = 6;
};

struct CallFields {
  int Year = 0, Month = 0, Day = 0;
  std::string Start, Duration, Extension, ProgramNumber, Station, Trunk, Number;
};

inline bool IsMarker(const std::vector<uint8_t>& r) { return r.size() >= 2 && r[0] == 0xFF && r[1] == 0xFF; }

inline std::string Clock(long seconds) {
  char t[48];
  std::snprintf(t, sizeof t, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return t;
}

inline std::string Format(const char* format, unsigned value) {
  char t[48];
  std::snprintf(t, sizeof t, format, value);
  return t;
}

inline CallFields DecodeCall(const std::vector<uint8_t>& r, const Installation& at) {
  auto byte = [&](std::size_t i) -> unsigned { return i < r.size() ? r[i] : 0u; };
  auto word = [&](std::size_t i) { return byte(i) | (byte(i + 1) << 8); };
  CallFields f;
  const long perDay = 86400L / at.UnitSeconds;
  const long units = word(2);
  using namespace std::chrono;
  const year_month_day date{sys_days{year{1980} / January / 1} + days{word(0) + units / perDay}};
  f.Year = static_cast<int>(date.year());
  f.Month = static_cast<int>(static_cast<unsigned>(date.month()));
  f.Day = static_cast<int>(static_cast<unsigned>(date.day()));
  f.Start = Clock(units % perDay * at.UnitSeconds);
  f.Duration = Clock(word(4) % perDay * at.UnitSeconds);
  std::size_t digitsFrom = 8;
  if (at.Model == 1) {
    f.Extension = Format("%3u", byte(6));
    f.Trunk = Format("%2u", byte(7));
  } else {
    f.Extension = Format("%3u", word(6));
    const unsigned v = word(8);
    if (v == 0) {
      f.ProgramNumber = "    ";
    } else {
      unsigned n = 1;
      for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned nibble = (v >> shift) & 0xF;
        if (nibble != 0) n = 10 * n + (nibble == 0xA ? 0 : nibble);
      }
      f.ProgramNumber = Format("%4u", n);
    }
    f.Station = Format("%u", (byte(10) >> 6) + 2);
    f.Trunk = (at.StationCount >= 2 ? f.Station : "") + Format("%02u", byte(10) & 0x3F);
    digitsFrom = 11;
  }
  // Two digits a byte, high nibble first, up to 18 or a nibble 0; 0xA is the
  // digit 0, 0xB-0xF the characters after '9'.
  for (std::size_t k = 0; k < 18; ++k) {
    const unsigned b = byte(digitsFrom + k / 2);
    const unsigned n = k % 2 == 0 ? b >> 4 : b & 0xF;
    if (n == 0) break;
    f.Number += static_cast<char>(n == 0xA ? '0' : '0' + n);
  }
  f.Number.resize(18, ' ');
  return f;
}

// The text listing's line (without its line end).
inline std::string ListingLine(const CallFields& f, const Installation& at) {
  char date[48];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", f.Day, f.Month, f.Year);
  std::string line = std::string(date) + " " + f.Start + "   " + f.Duration;
  if (at.Model == 1) {
    line += "     " + f.Extension + "         " + f.Trunk;
  } else {
    line += "   " + f.Extension + "(" + f.ProgramNumber + ")  ";
    line += at.StationCount >= 2 ? "(" + f.Station + ")" + f.Trunk.substr(1) : "   " + f.Trunk;
  }
  if (f.Number.find_first_not_of(' ') != std::string::npos) line += (at.Model == 1 ? "     " : "    ") + f.Number;
  return line;
}

// The import text's line (without its line end).
inline std::string ImportLine(const CallFields& f, const Installation& at) {
  char date[48];
  std::snprintf(date, sizeof date, "%04d%02d%02d", f.Year, f.Month, f.Day);
  std::string line = std::string(date) + ",\"" + f.Start + "\",\"" + f.Duration + "\"," + f.Extension + ",";
  line += at.Model == 1 ? ",," : f.ProgramNumber + ",";
  line += at.StationCount >= 2 ? f.Station + "," + f.Trunk.substr(1) : "," + f.Trunk;
  return line + ",\"" + f.Number + "\"";
}

// The database's fields DATE TIME AL TLF LONG SL NOMSTA PRNOM as stored in
// the call database that mkcalldb makes (blank-padded to 8 8 3 18 8 3 1 5).
inline std::vector<std::string> DatabaseFields(const CallFields& f, const Installation& at) {
  char date[48];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d", f.Day, f.Month, f.Year < 2000 ? f.Year - 1900 : f.Year - 2000);
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  const bool linked = at.Model != 1;
  return {date,
          f.Start,
          f.Extension,
          f.Number,
          f.Duration,
          pad(f.Trunk, 3),
          pad(linked && at.StationCount >= 2 ? f.Station : "", 1),
          pad(linked ? f.ProgramNumber : "", 5)};
}

}  // namespace kvt::e2e
