#include "tables/al_tbl.h"

#include <algorithm>
#include <vector>

#include "common/format.h"
#include "common/user_notes.h"
#include "link/packed_digits.h"
#include "tables/file_columns.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace p = link::protocol::extension;
using C = ExtensionColumn;

constexpr int kFirstNumber = AlTbl::kFirstNumber;

std::size_t Size(int n) { return static_cast<std::size_t>(n); }

// The mask bits of the columns that stand for a setting, and of those the
// file of env does not hold.
uint32_t MaskBits(std::span<const C> columns, const StationEnv* outOfFile) {
  uint32_t m = 0;
  for (const C& c : columns)
    if (c.Record.Form == C::RecordForm::MaskBit && (!outOfFile || !c.InFileOf(*outOfFile))) m |= 1u << c.Record.Place;
  return m;
}

// What of extension k's record the table has no room for, or the parameter
// file of software 10.x does not hold, told before the record is taken.
void TellUnkept(int k, const uint8_t* answer, int length, std::span<const C> columns, const StationEnv& env) {
  if (length <= 0) return;
  const uint32_t mask = link::ReadMask(answer + p::kSettings);
  if (const uint32_t unknown = mask & ~MaskBits(columns, nullptr))
    common::TellUser(common::Format("АЛ%02i: биты %08X в станции не значат ни одной установки; в таблицах их нет"_cp,
                                    kFirstNumber + k, unknown));
  if (const uint32_t outOfFile = mask & MaskBits(columns, &env))
    common::TellUser(common::Format("АЛ%02i: установки версии 11 (биты %08X) в файл станции версии %s не попадают"_cp,
                                    kFirstNumber + k, outOfFile, env.Version.c_str()));
  for (const C& c : columns)
    if (c.Record.Form == C::RecordForm::Priority && length > c.Record.Byte &&
        answer[c.Record.Byte] > Extension::kMaxPriority)
      common::TellUser(common::Format("АЛ%02i: приоритет %i в станции больше %i; в таблицах он %i"_cp, kFirstNumber + k,
                                      answer[c.Record.Byte], Extension::kMaxPriority, Extension::kMaxPriority));
}

// The columns at a fixed place first, then those that follow them, each
// group in the list's order.
template <typename Each>
void InRecordOrder(std::span<const C> columns, Each each) {
  for (const C& c : columns)
    if (c.Record.Form != C::RecordForm::None && c.Record.Byte != C::kFollows) each(c);
  for (const C& c : columns)
    if (c.Record.Form != C::RecordForm::None && c.Record.Byte == C::kFollows) each(c);
}

void PutBytes(Bytes& data, int at, const Bytes& bytes) {
  if (data.size() < Size(at) + bytes.size()) data.resize(Size(at) + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), data.begin() + at);
}

void EncodeColumn(const C& c, const Extension& e, std::span<const BookColumn> book, Bytes& data) {
  const int at = c.Record.Byte == C::kFollows ? static_cast<int>(data.size()) : c.Record.Byte;
  switch (c.Record.Form) {
    case C::RecordForm::MaskBit: {
      if (data.size() < Size(at + link::protocol::kMaskBytes)) data.resize(Size(at + link::protocol::kMaskBytes), 0);
      uint32_t mask = link::ReadMask(data.data() + at);
      if (c.Field.GetValue(e) != 0) mask |= 1u << c.Record.Place;
      link::WriteMask(data.data() + at, mask);
      break;
    }
    case C::RecordForm::Priority:
      PutBytes(data, at, {static_cast<uint8_t>(std::clamp<int>(c.Field.GetValue(e), 0, 255))});
      break;
    case C::RecordForm::Book: {
      Bytes numbers;
      (e.*c.Field.Book).Pack(book, numbers);
      PutBytes(data, at, numbers);
      break;
    }
    case C::RecordForm::PackedDigits: PutBytes(data, at, link::PackDigits(c.Field.GetText(e), c.Record.Place)); break;
    case C::RecordForm::None: break;
  }
}

// Takes the column from answer[at..length) (bytes beyond it read as the
// link's buffer gives them); returns the byte after it.
int DecodeColumn(const C& c, std::span<const BookColumn> book, const uint8_t* answer, int length, int at,
                 Extension& e) {
  switch (c.Record.Form) {
    case C::RecordForm::MaskBit:
      c.Field.SetValue(e, static_cast<int16_t>((link::ReadMask(answer + at) >> c.Record.Place) & 1));
      return at + link::protocol::kMaskBytes;
    case C::RecordForm::Priority:
      c.Field.SetValue(e, static_cast<int16_t>(std::min<int>(answer[at], Extension::kMaxPriority)));
      return at + 1;
    case C::RecordForm::Book: return (e.*c.Field.Book).Unpack(book, answer, length, at);
    case C::RecordForm::PackedDigits: {
      std::string text = c.Field.GetText(e);
      const int taken = link::UnpackDigitsInto(answer + at, length - at, text, c.Record.Place);
      c.Field.SetText(e, text);
      return at + taken;
    }
    case C::RecordForm::None: break;
  }
  return at;
}

// The column's characters in the settings line.
std::string FileText(const C& c, const Extension& e) {
  switch (c.File.Form) {
    case C::FileForm::Flag: return c.Field.GetValue(e) != 0 ? "1" : "0";
    case C::FileForm::Priority: {
      const int priority = c.Field.GetValue(e);
      return priority < 0 ? std::string(Size(c.File.Width), ' ') : common::Format("%0*i", c.File.Width, priority);
    }
    case C::FileForm::Text: return c.Field.GetText(e);
    case C::FileForm::None: break;
  }
  return "";
}

// The settings line of extension k: its number, then the columns the file
// of env holds from left to right, each at its column. A blank priority is
// written as blanks, so that it reads back blank and the direct-call number
// stays at its column.
std::string SettingsLine(std::span<const C> columns, int k, const Extension& e, const StationEnv& env) {
  return FileLineOf(common::Format("%02i", kFirstNumber + k),
                    FileColumnsWhere(columns, C::FileForm::None, [&env](const C& c) { return c.InFileOf(env); }),
                    kExtensionFileFiller, [&e](const C& c) { return FileText(c, e); });
}

// The shortest settings line: up to the last column every line holds.
int MinLine(std::span<const C> columns) {
  int n = 0;
  for (const C& c : columns)
    if (c.File.Form != C::FileForm::None && c.File.Form != C::FileForm::Text)
      n = std::max(n, c.File.Column + c.File.Width);
  return n;
}

// One column from the settings line of n characters; false when malformed.
// Two blanks where the priority stands are a blank priority.
bool ReadColumn(const C& c, const std::string& line, int n, const StationEnv& env, Extension& e) {
  const std::size_t at = Size(c.File.Column), width = Size(c.File.Width);
  switch (c.File.Form) {
    case C::FileForm::Flag:
      if (c.InFileOf(env)) c.Field.SetValue(e, CharAt(line, at) == '0' ? 0 : 1);
      return true;
    case C::FileForm::Priority: {
      const std::string field = line.substr(at, width);
      if (field == std::string(width, ' ')) {
        c.Field.SetValue(e, Extension::kNoPriority);
        return true;
      }
      const int priority = NumberAt(field, 0);
      if (priority < 0) return false;
      c.Field.SetValue(e, static_cast<int16_t>(priority));
      return true;
    }
    case C::FileForm::Text:
      if (n > c.File.Column) {
        std::string text = line.substr(at, width);
        text.resize(width, ' ');
        c.Field.SetText(e, text);
      }
      return true;
    case C::FileForm::None: break;
  }
  return true;
}

}  // namespace

void AlTbl::Decode(int k, const uint8_t* answer, int length) {
  if (length <= 0) return;
  int end = 0;
  InRecordOrder(Columns, [&](const C& c) {
    const int at = c.Record.Byte == C::kFollows ? end : c.Record.Byte;
    end = std::max(end, DecodeColumn(c, BookColumns, answer, length, at, Rec[k]));
  });
}

Bytes AlTbl::Encode(int k, Version version) const {
  Bytes data;
  InRecordOrder(Columns, [&](const C& c) {
    if (c.InRecordOf(version)) EncodeColumn(c, Rec[k], BookColumns, data);
  });
  return data;
}

bool AlTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, std::min(env.Extensions, kRecords), kFirstRequest, [](int k) { return kFirstNumber + k; },
      [this, &env](int k, const uint8_t* answer, int n) {
        TellUnkept(k, answer, n, Columns, env);
        Decode(k, answer, n);
      });
}

bool AlTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(
      link, progress, std::min(env.Extensions, kRecords), kFirstRequest, [](int k) { return kFirstNumber + k; },
      [&](int k) { return Encode(k, env.Taken()); });
}

void AlTbl::PutFile(std::string& out, const StationEnv& env) const {
  PutSection(out, 5, 0);
  for (int k = 0; k < std::min(env.Extensions, kRecords); ++k) PutLine(out, SettingsLine(Columns, k, Rec[k], env));
}

void AlTbl::PutLateFile(std::string& out, const StationEnv& env) const {
  for (int k = 0; k < std::min(env.Extensions, kRecords); ++k)
    Rec[k].Phonebook.PutFile(BookColumns, out, 5, kFirstNumber + k, 1);
}

int AlTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp == 0) return GetSettings(in, env);
  const int k = ppp - kFirstNumber;
  if (k < 0 || k >= std::min(env.Extensions, kRecords)) return kMalformed;
  return Rec[k].Phonebook.GetFile(BookColumns, in, 1);
}

int AlTbl::GetSettings(LineReader& in, const StationEnv& env) {
  const int minLine = MinLine(Columns);
  int n = 0;
  for (int i = 0; i < kRecords; ++i) {
    n = in.ReadLine(minLine);
    if (n < 0) return n;
    const std::string& line = in.Line();
    const int k = NumberAt(line, 0) - kFirstNumber;
    if (k < 0) return kMalformed;
    if (k >= std::min(env.Extensions, kRecords)) continue;
    for (const C& c : Columns)
      if (!ReadColumn(c, line, n, env, Rec[k])) return kMalformed;
  }
  return n;
}

}  // namespace kvt::stnprog
