#include "stncalls/call_fields.h"

#include <cstdio>

#include "common/format.h"
#include "stncalls/cmdline.h"
#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// Empty text is no number, so a blank field is refused by this check alone.
bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes only text that Digits has passed. Callers also bound the length, at most five digits, so
// the int cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = 10 * n + (c - '0');
  return n;
}

// "hh:mm:ss" into seconds of the day; -1 when it is none.
int ClockSeconds(std::string_view s) {
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return -1;
  const std::string_view h = s.substr(0, 2), m = s.substr(3, 2), sec = s.substr(6, 2);
  if (!Digits(h) || !Digits(m) || !Digits(sec)) return -1;
  if (Number(h) > 23 || Number(m) > 59 || Number(sec) > 59) return -1;
  return Number(h) * 3600 + Number(m) * 60 + Number(sec);
}

// The date in its output form into "YYYY-MM-DD"; "" when it is none.
std::string IsoDate(std::string_view s, int outputKind) {
  std::string_view y, m, d;
  if (outputKind == calls::OUT_IMPORT && s.size() == 8) {
    y = s.substr(0, 4), m = s.substr(4, 2), d = s.substr(6, 2);
  } else if (outputKind == calls::OUT_LISTING && s.size() == 10 && s[2] == '-' && s[5] == '-') {
    d = s.substr(0, 2), m = s.substr(3, 2), y = s.substr(6, 4);
  } else if (outputKind == calls::OUT_DBASE && s.size() == 8 && s[2] == '.' && s[5] == '.') {
    d = s.substr(0, 2), m = s.substr(3, 2), y = s.substr(6, 2);
  } else {
    return {};
  }
  if (!Digits(y) || !Digits(m) || !Digits(d)) return {};
  int year = Number(y);
  if (y.size() == 2) year += year >= 80 ? 1900 : 2000;  // the exchange counts from 1980
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, Number(m), Number(d));
  return IsIsoDate(iso) ? iso : std::string();  // no 31 February
}

bool Fail(std::string& reason, const char* what, std::string_view text) {
  reason = Shown(std::string(what) + " \"" + std::string(text) + "\"");
  return false;
}

}  // namespace

// The cast matters: CP866 Cyrillic bytes are 0x80 and up, and with a signed char they would count
// as below the blank and be cut off. The result points into the caller's text and must not outlive
// it.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimEnd(text);
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  return text;
}

int ControlCharIn(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return c;
  return -1;
}

bool CheckTextField(std::string_view text, const char* field, std::string& reason) {
  const int c = ControlCharIn(text);
  if (c < 0) return true;
  reason = Shown(common::Format("в поле \"%s\" управляющий знак 0x%02X, stnserv таких не пишет"_cp, field, c));
  return false;
}

bool ToCall(const calls::CallRecordText& r, int outputKind, Call& out, std::string& reason) {
  const std::string date = IsoDate(Trim(r.Date), outputKind);
  if (date.empty()) return Fail(reason, "неверная дата"_cp, r.Date);
  const int start = ClockSeconds(Trim(r.Start));
  if (start < 0) return Fail(reason, "неверное время начала"_cp, r.Start);
  const int duration = ClockSeconds(Trim(r.Duration));
  if (duration < 0) return Fail(reason, "неверная продолжительность"_cp, r.Duration);
  const std::string_view extension = Trim(r.Extension), trunk = Trim(r.TrunkOnly), station = Trim(r.Station);
  if (!Digits(extension) || extension.size() > 5) return Fail(reason, "неверный номер абонента"_cp, r.Extension);
  if (!Digits(trunk) || trunk.size() > 3) return Fail(reason, "неверный номер СЛ"_cp, r.TrunkOnly);
  if (!station.empty() && !Digits(station)) return Fail(reason, "неверный номер станции"_cp, r.Station);
  if (!CheckTextField(r.Number, "номер"_cp, reason) || !CheckTextField(r.ProgramNumber, "программный номер"_cp, reason))
    return false;
  out.Started = date + ' ' + std::string(Trim(r.Start));  // hh:mm:ss as checked
  out.Duration = duration;
  out.Extension = Number(extension);
  out.Trunk = Number(trunk);
  out.Station = std::string(station);
  out.ProgramNumber = text::ToUtf8(Trim(r.ProgramNumber));
  out.Number = text::ToUtf8(TrimEnd(r.Number));
  return true;
}

}  // namespace kvt::stncalls
