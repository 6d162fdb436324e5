#include "tables/nav_tbl.h"

#include <algorithm>

#include "common/format.h"
#include "common/user_notes.h"
#include "link/packed_digits.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kFirstNumber = 20;
constexpr int kLastNumber = 51;
constexpr int kMinLine = 20;
const char* const kLabels[NavTbl::kRows] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr int kDefaults[NavTbl::kTables] = {20, 21, 22, 23, 36, 37, 20};

// The extensions of a row's mask that its six cells keep: the lowest six of
// the exchange's own.
uint32_t KeptBits(uint32_t mask, int extensions) {
  uint32_t kept = 0;
  int cells = 0;
  for (int b = 0; b < 32 && b < extensions && cells < NavTbl::kCols; ++b)
    if (mask & (1u << b)) kept |= 1u << b, ++cells;
  return kept;
}

// The tables the parameter file holds: those of the exchange's trunk lines
// and the intercom's when it has one.
bool InFile(int t, const StationEnv& env) {
  return t < std::min(env.Trunks, NavTbl::kIntercom) || (t == NavTbl::kIntercom && env.Intercom);
}

// What of table t's record its rows have no room for, or the parameter file
// of a table it holds does not (the rows after the first one without an
// extension), told before the record is taken. A table of a trunk line the
// exchange lacks directs no call; that the file leaves it out is not told.
void TellUnkept(int t, const uint8_t* answer, int length, const StationEnv& env) {
  if (length <= 0) return;
  int empty = -1;
  bool afterEmpty = false;
  for (int r = 0; r < NavTbl::kRows; ++r) {
    const uint32_t mask = link::ReadMask(answer + 4 * r);
    const uint32_t kept = KeptBits(mask, env.Extensions);
    if (const uint32_t lost = mask & ~kept)
      common::TellUser(common::Format(
          "Наведение %i, ряд %s: биты %08X в станции - АЛ вне станции или больше шести; в таблицах их нет"_cp, t + 1,
          kLabels[r], lost));
    if (kept == 0 && empty < 0) empty = r;
    afterEmpty |= kept != 0 && empty >= 0;
  }
  if (afterEmpty && InFile(t, env))
    common::TellUser(
        common::Format("Наведение %i: ряды после пустого ряда %s в файл не попадают"_cp, t + 1, kLabels[empty]));
}

}  // namespace

const char* NavTbl::RowLabel(int r) { return kLabels[r]; }
int NavTbl::DefaultExtension(int t) { return kDefaults[t]; }

void NavTbl::Decode(int t, const uint8_t* answer, int length, int extensions) {
  if (length <= 0) return;
  for (int r = 0; r < kRows; ++r) {
    const uint32_t kept = KeptBits(link::ReadMask(answer + 4 * r), extensions);
    int j = 0;
    for (int b = 0; b < 32; ++b)
      if (kept & (1u << b)) Cell(t, r, j++) = static_cast<int16_t>(kFirstNumber + b);
    for (; j < kCols; ++j) Cell(t, r, j) = 0;
  }
}

Bytes NavTbl::Encode(int t) const {
  Bytes data(kRecordBytes, 0);
  for (int r = 0; r < kRows; ++r) {
    uint32_t mask = 0;
    for (int j = 0; j < kCols; ++j) {
      const int c = Cell(t, r, j);
      if (c >= kFirstNumber && c <= kLastNumber) mask |= 1u << (c - kFirstNumber);
    }
    link::WriteMask(data.data() + 4 * r, mask);
  }
  return data;
}

bool NavTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, kTables, kFirstRequest, [](int t) { return t + 1; },
      [&](int t, const uint8_t* answer, int n) {
        TellUnkept(t, answer, n, env);
        Decode(t, answer, n, env.Extensions);
      });
}

bool NavTbl::PutStation(link::StationLink& link, const StationEnv&, Progress& progress) {
  return WriteRecords(link, progress, kTables, kFirstRequest, nullptr, [this](int t) { return Encode(t); });
}

bool NavTbl::RowHoldsExtension(int t, int r, int extensions) const {
  for (int j = 0; j < kCols; ++j)
    if (FileCell(t, r, j, extensions) != 0) return true;
  return false;
}

// A cell as the file holds it: an extension of the exchange, else 0 (the
// reader takes no other number).
int NavTbl::FileCell(int t, int r, int j, int extensions) const {
  const int c = Cell(t, r, j);
  return c >= kFirstNumber && c < kFirstNumber + std::min(extensions, kLastNumber - kFirstNumber + 1) ? c : 0;
}

void NavTbl::PutFile(std::string& out, const StationEnv& env) const {
  for (int t = 0; t < kTables; ++t) {
    if (!InFile(t, env)) continue;
    if (!RowHoldsExtension(t, 0, env.Extensions)) continue;
    PutSection(out, 4, t + 1);
    for (int r = 0; r < kRows && RowHoldsExtension(t, r, env.Extensions); ++r) {
      std::string line = common::Format("%02i", r);
      for (int j = 0; j < kCols; ++j) line += common::Format(" %02i", FileCell(t, r, j, env.Extensions));
      PutLine(out, line);
    }
  }
}

int NavTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp < 1 || ppp > kTables) return kMalformed;
  const int t = ppp - 1;
  int n = 0;
  for (int i = 0; i < kRows; ++i) {
    n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    const int r = NumberAt(in.Line(), 0);
    if (r < 0 || r >= kRows) return kMalformed;
    for (int j = 0; j < kCols; ++j) {
      const int c = NumberAt(in.Line(), 3 + 3 * j);
      if (c == 0) continue;
      if (c < kFirstNumber || c > kFirstNumber + env.Extensions - 1) return kMalformed;
      Cell(t, r, j) = static_cast<int16_t>(c);
    }
  }
  return n;
}

}  // namespace kvt::stnprog
