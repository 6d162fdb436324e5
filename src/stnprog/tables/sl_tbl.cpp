/*
 * Converts the trunk lines' settings between the table's rows, the exchange's records and the
 * lines of the parameter file. GetStation passes each answer through TellUnkept and then Decode,
 * and PutStation sends what Encode builds; PutFile and GetFile share one fixed column layout. In
 * both forms the software's version decides whether only the first three flags are carried or the
 * longer set of fields, so a change to a field must be made in each of these pairs.
 */
#include "stnprog/tables/sl_tbl.h"

#include <algorithm>

#include "common/format.h"
#include "common/user_notes.h"
#include "link/packed_digits.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

// Columns of a file line: 0 the row, 2-9 the flags, 11 the exit digit, 13 the line type, 15 on the
// dial buffer. Ten characters therefore reach the last flag column and fourteen the line type.
constexpr int kMinLine = 10;
constexpr int kMinLongLine = 14;
constexpr int kDialColumn = 15;

constexpr int kMaxExitCode = 10;
constexpr int kMaxLineTypeCode = 2;

// Any non-zero flag becomes exactly 1, so that a shifted flag cannot spill into its neighbour's
// bit.
int Bit(int16_t flag) { return flag != 0 ? 1 : 0; }

// The flag bits that stand for a setting of the software's version.
uint8_t KnownFlags(Version version) { return version.HasLongTrunkRecord() ? 0x1F : 0x07; }

// What of line i's record the table has no room for, told before the record
// is taken: the table keeps what it held (exitDigit, lineType) instead.
void TellUnkept(int i, const uint8_t* answer, int length, Version version, char exitDigit, int lineType) {
  if (length <= 0) return;
  const int line = i + 1;
  // For a long record, flags 2B leave 20 here, as 1F is known; for a short one they leave 28.
  if (const int unknown = answer[0] & ~KnownFlags(version))
    common::TellUser(common::Format(
        "СЛ%i: биты флагов %02X в станции не значат ни одной установки; в таблицах их нет"_cp, line, unknown));
  if (!version.HasLongTrunkRecord()) return;
  if (length > 1 && answer[1] > kMaxExitCode)
    common::TellUser(common::Format("СЛ%i: цифра выхода %i в станции больше %i; в таблицах она %c"_cp, line, answer[1],
                                    kMaxExitCode, exitDigit));
  // Both numbers are told as the table counts line types, from 1: a byte of 5 is reported as 6,
  // over a limit of 3.
  if (length > 2 && answer[2] > kMaxLineTypeCode)
    common::TellUser(common::Format("СЛ%i: тип линии %i в станции больше %i; в таблицах он %i"_cp, line, answer[2] + 1,
                                    kMaxLineTypeCode + 1, lineType));
}

// A refused character leaves the flag as it was.
bool FlagChar(char c, int16_t& flag) {
  if (c != '0' && c != '1') return false;
  flag = static_cast<int16_t>(c - '0');
  return true;
}

}  // namespace

SlTbl::SlTbl() {
  for (int i = 0; i < kRows; ++i) {
    CityNumber[i].assign(kCityChars, ' ');
    // This digit and line type 1 are also what PutFile writes for a version with the short record.
    ExitDigit[i] = '8';
    LineType[i] = 1;
    DialBuffer[i].assign(kDialChars, ' ');
  }
}

uint8_t SlTbl::Flags(int i, Version version) const {
  // BanOutAll and BanOffT27 alone give 1 + 4 = 5; FaxMode adds 8, making 13.
  int b = Bit(BanOutAll[i]) | Bit(BanOut9[i]) << 1 | Bit(BanOffT27[i]) << 2;
  if (version.HasLongTrunkRecord()) b |= Bit(FaxMode[i]) << 3 | Bit(NoTariffIn[i]) << 4;
  return static_cast<uint8_t>(b);
}

void SlTbl::Decode(int i, const uint8_t* answer, int length, Version version) {
  if (length <= 0) return;
  const uint8_t flags = answer[0];
  BanOutAll[i] = flags & 1;
  BanOut9[i] = (flags >> 1) & 1;
  BanOffT27[i] = (flags >> 2) & 1;
  // With a short record the remaining fields keep their values.
  if (!version.HasLongTrunkRecord()) return;
  FaxMode[i] = (flags >> 3) & 1;
  NoTariffIn[i] = (flags >> 4) & 1;
  // Both 10 and 0 are taken as "0", while Encode sends 10 for it. A code above 10 leaves the digit
  // unchanged.
  if (length > 1 && answer[1] <= kMaxExitCode)
    ExitDigit[i] = answer[1] == 10 || answer[1] == 0 ? '0' : char('0' + answer[1]);
  if (length > 2 && answer[2] <= kMaxLineTypeCode) LineType[i] = static_cast<int16_t>(answer[2] + 1);
  if (length > 3) link::UnpackDigitsInto(answer + 3, length - 3, DialBuffer[i], kDialChars);
}

Bytes SlTbl::Encode(int i, Version version) const {
  Bytes data = {Flags(i, version)};
  if (!version.HasLongTrunkRecord()) return data;
  const char d = ExitDigit[i];
  // A character that is not a digit is sent as 0.
  data.push_back(d == '0' ? 10 : (d >= '1' && d <= '9') ? static_cast<uint8_t>(d - '0') : 0);
  data.push_back(static_cast<uint8_t>(LineType[i] - 1));
  const Bytes dial = link::PackDigits(DialBuffer[i], kDialChars);
  data.insert(data.end(), dial.begin(), dial.end());
  return data;
}

bool SlTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, std::min(Rows, kRows), kFirstRequest, [](int i) { return i + 1; },
      [&](int i, const uint8_t* answer, int n) {
        TellUnkept(i, answer, n, env.Taken(), ExitDigit[i], LineType[i]);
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
  // Rows are numbered from 0 in the file, while messages and progress counters number the lines
  // from 1.
  for (int k = 0; k < std::min(env.Trunks, kRows); ++k) {
    if (env.Taken().HasLongTrunkRecord())
      PutLine(out, common::Format("%01i %01i%01i%01i%01i%01i000 %c %01i %s", k, Bit(BanOutAll[k]), Bit(BanOut9[k]),
                                  Bit(BanOffT27[k]), Bit(FaxMode[k]), Bit(NoTariffIn[k]), ExitDigit[k], LineType[k],
                                  DialBuffer[k].c_str()));
    else
      PutLine(out,
              common::Format("%01i %01i%01i%01i00000 8 1", k, Bit(BanOutAll[k]), Bit(BanOut9[k]), Bit(BanOffT27[k])));
  }
}

// Expects one line for each trunk line. Rows are stored as they are read, so a failure part way
// leaves the earlier ones changed. A negative result is a failure; otherwise it is the last line's
// length, or 0 when there are no trunk lines.
int SlTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp != 0) return kMalformed;
  const int trunks = std::min(env.Trunks, kRows);
  int n = 0;
  for (int i = 0; i < trunks; ++i) {
    // The minimum length makes the flag columns read below exist in the line.
    n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    const std::string& line = in.Line();
    const int k = NumberAt(line, 0);
    // The line names its own row, so lines may come in any order and a repeated row overwrites the
    // earlier one; the check keeps k inside the arrays.
    if (k < 0 || k >= trunks) return kMalformed;
    if (!FlagChar(line[2], BanOutAll[k]) || !FlagChar(line[3], BanOut9[k]) || !FlagChar(line[4], BanOffT27[k]))
      return kMalformed;
    if (!env.Taken().HasLongTrunkRecord()) continue;
    // The length is tested first, as columns 11 and 13 are read next.
    if (n < kMinLongLine || !FlagChar(line[5], FaxMode[k]) || !FlagChar(line[6], NoTariffIn[k])) return kMalformed;
    if (line[11] < '0' || line[11] > '9' || line[13] < '1' || line[13] > '3') return kMalformed;
    ExitDigit[k] = line[11];
    LineType[k] = static_cast<int16_t>(line[13] - '0');
    // A line that ends before the dial column keeps the row's present dial buffer; a shorter text
    // such as "12" is padded to eight characters.
    if (n > kDialColumn) {
      DialBuffer[k] = line.substr(kDialColumn, kDialChars);
      DialBuffer[k].resize(kDialChars, ' ');
    }
  }
  return n;
}

}  // namespace kvt::stnprog
