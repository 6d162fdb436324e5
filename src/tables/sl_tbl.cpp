/*
 * Turns trunk-line rows into the exchange's records and the parameter file's section 03, and back,
 * by walking Columns and switching on each column's form. Columns the version does not carry are
 * skipped both ways, so on reading their fields keep what they held. The two transfers hand their
 * work on a row to ReadRecords and WriteRecords as functions, while the file side goes line by
 * line. Exit digit and line type codes a row cannot hold are told to the user and then passed
 * over.
 */
#include "tables/sl_tbl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/format.h"
#include "common/user_notes.h"
#include "link/packed_digits.h"
#include "tables/file_columns.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace rec = link::protocol::trunk;

// The shortest line asked of ReadLine whatever the version; the columns then check their own
// MinLine.
constexpr int kMinLine = 10;

// Codes 1 to 9 are the digits themselves and 10 stands for "0"; 0 is read as "0" too.
constexpr int kMaxExitCode = 10;
constexpr int kMaxLineTypeCode = 2;

int Bit(int16_t flag) { return flag != 0 ? 1 : 0; }

// The flag bits that stand for a setting of the software's version.
int KnownFlags(std::span<const TrunkColumn> columns, Version version) {
  // With the three-flag record the mask comes to 0x07, with the long one to 0x1F; TellUnkept
  // reports the bits outside it.
  int known = 0;
  for (const TrunkColumn& c : columns)
    if (c.Record.Form == RecordForm::Bit && c.CarriedBy(version)) known |= 1 << c.Record.Place;
  return known;
}

// What of line i's record the table has no room for, told before the record
// is taken: the table keeps what it held (exitDigit, lineType) instead.
void TellUnkept(int i, const uint8_t* answer, int length, const SlTbl& sl, Version version) {
  if (length <= 0) return;
  const int line = i + 1;
  if (const int unknown = answer[rec::kFlags] & ~KnownFlags(sl.Columns, version))
    common::TellUser(common::Format(
        "СЛ%i: биты флагов %02X в станции не значат ни одной установки; в таблицах их нет"_cp, line, unknown));
  // Such versions carry neither exit digit nor line type, so those bytes are not looked at.
  if (!version.HasLongTrunkRecord()) return;
  if (length > rec::kExitDigit && answer[rec::kExitDigit] > kMaxExitCode)
    common::TellUser(common::Format("СЛ%i: цифра выхода %i в станции больше %i; в таблицах она %c"_cp, line,
                                    answer[rec::kExitDigit], kMaxExitCode, sl.Line[i].ExitDigit));
  // Both numbers are told as types, one above the code: code 5 is told as type 6, larger than 3.
  if (length > rec::kLineType && answer[rec::kLineType] > kMaxLineTypeCode)
    common::TellUser(common::Format("СЛ%i: тип линии %i в станции больше %i; в таблицах он %i"_cp, line,
                                    answer[rec::kLineType] + 1, kMaxLineTypeCode + 1, sl.Line[i].LineType));
}

// Grows the record with zero bytes up to the one asked for, so its length ends up set by the
// furthest column encoded. Use the reference at once: the next call may move the bytes.
uint8_t& ByteAt(Bytes& data, int at) {
  if (static_cast<int>(data.size()) <= at) data.resize(static_cast<std::size_t>(at) + 1, 0);
  return data[static_cast<std::size_t>(at)];
}

void EncodeColumn(const TrunkColumn& c, const TrunkLine& line, Bytes& data) {
  const int at = c.Record.Byte;
  switch (c.Record.Form) {
    case RecordForm::Bit:
      // The flags share one byte, so each is or-ed in; assigning would clear the bits set by
      // earlier columns.
      ByteAt(data, at) |= static_cast<uint8_t>(Bit(c.Field.GetValue(line)) << c.Record.Place);
      break;
    case RecordForm::ExitCode: {
      const char d = c.Field.GetText(line)[0];
      // "0" becomes 10 and "8" becomes 8; a character that is no digit becomes 0, which
      // DecodeColumn reads back as "0".
      ByteAt(data, at) = d == '0' ? 10 : (d >= '1' && d <= '9') ? static_cast<uint8_t>(d - '0') : 0;
      break;
    }
    case RecordForm::LineTypeCode: ByteAt(data, at) = static_cast<uint8_t>(c.Field.GetValue(line) - 1); break;
    case RecordForm::PackedDigits: {
      const Bytes digits = link::PackDigits(c.Field.GetText(line), c.Record.Place);
      for (std::size_t k = 0; k < digits.size(); ++k) ByteAt(data, at + static_cast<int>(k)) = digits[k];
      break;
    }
    case RecordForm::None: break;
  }
}

// A code the table has no value for leaves the field as it was.
void DecodeColumn(const TrunkColumn& c, const uint8_t* answer, int length, TrunkLine& line) {
  const int at = c.Record.Byte;
  // A shorter answer leaves the columns beyond its end as they were. Past this check answer[at] is
  // within the answer and length - at is at least 1.
  if (length <= at) return;
  const uint8_t code = answer[at];
  switch (c.Record.Form) {
    case RecordForm::Bit: c.Field.SetValue(line, static_cast<int16_t>((code >> c.Record.Place) & 1)); break;
    case RecordForm::ExitCode:
      if (code <= kMaxExitCode) c.Field.SetText(line, std::string(1, code == 10 || code == 0 ? '0' : char('0' + code)));
      break;
    case RecordForm::LineTypeCode:
      if (code <= kMaxLineTypeCode) c.Field.SetValue(line, static_cast<int16_t>(code + 1));
      break;
    case RecordForm::PackedDigits: {
      std::string text = c.Field.GetText(line);
      link::UnpackDigitsInto(answer + at, length - at, text, c.Record.Place);
      c.Field.SetText(line, text);
      break;
    }
    case RecordForm::None: break;
  }
}

// The column's characters in the file's line.
std::string FileText(const TrunkColumn& c, const TrunkLine& line) {
  switch (c.File.Form) {
    case FileForm::Flag: return std::string(1, static_cast<char>('0' + Bit(c.Field.GetValue(line))));
    case FileForm::LineType: return std::to_string(c.Field.GetValue(line));
    case FileForm::Digit:
    case FileForm::Text: return c.Field.GetText(line);
    case FileForm::None: break;
  }
  return "";
}

// The line of trunk line k: its number, then the columns the version
// carries from left to right, each at its column.
std::string FileLine(std::span<const TrunkColumn> columns, int k, const TrunkLine& line, Version version) {
  return FileLineOf(std::to_string(k), FileColumns(columns, version, FileForm::None), kTrunkFileFiller,
                    [&line](const TrunkColumn& c) { return FileText(c, line); });
}

// One column from the file's line of n characters. A flag is taken as it is
// read; the other columns once the whole line has been checked (into later).
bool ReadColumn(const TrunkColumn& c, const std::string& text, int n, TrunkLine& line,
                std::vector<std::pair<const TrunkColumn*, std::string>>& later) {
  const int at = c.File.Column;
  if (c.File.Form == FileForm::Text) {
    // A line that ends before column 15 says nothing of the dial buffer, which keeps its old text;
    // a partial text is padded to 8 characters below.
    if (n <= at) return true;
    std::string value = text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(c.File.Width));
    value.resize(static_cast<std::size_t>(c.File.Width), ' ');
    later.emplace_back(&c, value);
    return true;
  }
  // MinLine can refuse a line that does reach the column: with a long-record version, 12
  // characters fail at FaxMode, column 5, because 14 are needed.
  if (n < c.File.MinLine || n <= at) return false;
  const char ch = text[static_cast<std::size_t>(at)];
  switch (c.File.Form) {
    case FileForm::Flag:
      if (ch != '0' && ch != '1') return false;
      c.Field.SetValue(line, static_cast<int16_t>(ch - '0'));
      return true;
    case FileForm::Digit:
      if (ch < '0' || ch > '9') return false;
      break;
    case FileForm::LineType:
      if (ch < '1' || ch > '3') return false;
      break;
    default: return true;
  }
  later.emplace_back(&c, std::string(1, ch));
  return true;
}

void Take(const TrunkColumn& c, const std::string& value, TrunkLine& line) {
  // A column with a text setter takes the value whole; for the line type the character already
  // checked becomes its number, "3" giving 3.
  if (c.Field.SetText)
    c.Field.SetText(line, value);
  else if (c.Field.SetValue)
    c.Field.SetValue(line, static_cast<int16_t>(value[0] - '0'));
}

}  // namespace

void SlTbl::Decode(int i, const uint8_t* answer, int length, Version version) {
  if (length <= 0) return;
  for (const TrunkColumn& c : Columns)
    if (c.CarriedBy(version)) DecodeColumn(c, answer, length, Line[i]);
}

Bytes SlTbl::Encode(int i, Version version) const {
  // Starts empty, so flag bits that no carried column knows go back to the exchange as 0, whatever
  // was last read.
  Bytes data;
  for (const TrunkColumn& c : Columns)
    if (c.CarriedBy(version)) EncodeColumn(c, Line[i], data);
  return data;
}

bool SlTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  // The bound keeps the index inside Line whatever Rows holds. Row 0 goes with request
  // kFirstRequest and is counted as 1 on the progress row.
  return ReadRecords(
      link, progress, std::min(Rows, kRows), kFirstRequest, [](int i) { return i + 1; },
      [&](int i, const uint8_t* answer, int n) {
        TellUnkept(i, answer, n, *this, env.Taken());
        Decode(i, answer, n, env.Taken());
      });
}

bool SlTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(
      link, progress, std::min(Rows, kRows), kFirstRequest, [](int i) { return i + 1; },
      [&](int i) { return Encode(i, env.Taken()); });
}

void SlTbl::PutFile(std::string& out, const StationEnv& env) const {
  PutSection(out, 3, 0);
  // The count comes from env.Trunks, not Rows, and GetFile bounds its loop the same way, so both
  // must see the same size. The number written is k, from 0, while the transfers count from 1.
  for (int k = 0; k < std::min(env.Trunks, kRows); ++k) PutLine(out, FileLine(Columns, k, Line[k], env.Taken()));
}

int SlTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp != 0) return kMalformed;
  const int trunks = std::min(env.Trunks, kRows);
  // With no trunk lines nothing is read and 0 is returned; otherwise a good section returns the
  // last ReadLine result.
  int n = 0;
  for (int i = 0; i < trunks; ++i) {
    n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    const std::string& text = in.Line();
    // The line names its own row, so lines may come in any order; i only counts them, and a number
    // given twice overwrites the row.
    const int k = NumberAt(text, 0);
    if (k < 0 || k >= trunks) return kMalformed;
    std::vector<std::pair<const TrunkColumn*, std::string>> later;
    for (const TrunkColumn& c : Columns)
      if (c.File.Form != FileForm::None && c.CarriedBy(env.Taken()) && !ReadColumn(c, text, n, Line[k], later))
        return kMalformed;
    // Reached only when the line's columns have all passed, so a malformed line leaves exit digit,
    // line type and dial buffer alone. Its flags before the bad column are already set by then,
    // and rows from earlier lines stay changed.
    for (const auto& [c, value] : later) Take(*c, value, Line[k]);
  }
  return n;
}

}  // namespace kvt::stnprog
