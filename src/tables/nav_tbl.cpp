#include "tables/nav_tbl.h"

#include <algorithm>
#include <vector>

#include "common/format.h"
#include "common/user_notes.h"
#include "link/packed_digits.h"
#include "tables/file_columns.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kFirstNumber = 20;
constexpr int kLastNumber = 51;
constexpr int kMaskBits = 8 * link::protocol::kMaskBytes;
const char* const kLabels[NavTbl::kRows] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr int kDefaults[NavTbl::kTables] = {20, 21, 22, 23, 36, 37, 20};

using Columns = std::span<const DirectionColumn>;

// The columns that hold the extensions of the mask at byte `at` of a row's
// part of the record, in their order.
std::vector<const DirectionColumn*> MaskCells(Columns columns, Version version, int at) {
  std::vector<const DirectionColumn*> cells;
  for (const DirectionColumn& c : columns)
    if (c.Record.Form == DirectionRecord::MaskMember && c.CarriedBy(version) && c.Record.Byte == at)
      cells.push_back(&c);
  return cells;
}

// The places of a row's masks in its part of the record, in the columns'
// order.
std::vector<int> Masks(Columns columns, Version version) {
  std::vector<int> masks;
  for (const DirectionColumn& c : columns)
    if (c.Record.Form == DirectionRecord::MaskMember && c.CarriedBy(version) &&
        std::find(masks.begin(), masks.end(), c.Record.Byte) == masks.end())
      masks.push_back(c.Record.Byte);
  return masks;
}

// The bytes of a row's part of the record.
int RowBytes(Columns columns, Version version) {
  int bytes = 0;
  for (int at : Masks(columns, version)) bytes = std::max(bytes, at + link::protocol::kMaskBytes);
  return bytes;
}

// The extensions of a row's mask that its cells keep: the lowest of the
// exchange's own, as many as the mask has cells.
uint32_t KeptBits(uint32_t mask, int extensions, std::size_t cells) {
  uint32_t kept = 0;
  std::size_t taken = 0;
  for (int b = 0; b < kMaskBits && b < extensions && taken < cells; ++b)
    if (mask & (1u << b)) kept |= 1u << b, ++taken;
  return kept;
}

// Calls each mask of row r with its columns and its bytes in the record.
template <typename Each>
void ForMasks(Columns columns, Version version, int r, Each each) {
  const int stride = RowBytes(columns, version);
  for (int at : Masks(columns, version)) each(MaskCells(columns, version, at), r * stride + at);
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
void TellUnkept(int t, const uint8_t* answer, int length, const NavTbl& nav, const StationEnv& env) {
  if (length <= 0) return;
  int empty = -1;
  bool afterEmpty = false;
  for (int r = 0; r < NavTbl::kRows; ++r) {
    uint32_t rowKept = 0;
    ForMasks(nav.Columns, env.Taken(), r, [&](const std::vector<const DirectionColumn*>& cells, int at) {
      const uint32_t mask = link::ReadMask(answer + at);
      const uint32_t kept = KeptBits(mask, env.Extensions, cells.size());
      // "больше шести" is the mask's cells in the list, six.
      if (const uint32_t lost = mask & ~kept)
        common::TellUser(common::Format(
            "Наведение %i, ряд %s: биты %08X в станции - АЛ вне станции или больше шести; в таблицах их нет"_cp, t + 1,
            kLabels[r], lost));
      rowKept |= kept;
    });
    if (rowKept == 0 && empty < 0) empty = r;
    afterEmpty |= rowKept != 0 && empty >= 0;
  }
  if (afterEmpty && InFile(t, env))
    common::TellUser(
        common::Format("Наведение %i: ряды после пустого ряда %s в файл не попадают"_cp, t + 1, kLabels[empty]));
}

// A cell as the file holds it: an extension of the exchange, else 0 (the
// reader takes no other number).
int FileCell(int value, int extensions) {
  return value >= kFirstNumber && value < kFirstNumber + std::min(extensions, kLastNumber - kFirstNumber + 1) ? value
                                                                                                              : 0;
}

bool RowHoldsExtension(const DirectionRow& row, const std::vector<const DirectionColumn*>& columns, int extensions) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const DirectionColumn* c) { return FileCell(c->Field.Get(row), extensions) != 0; });
}

}  // namespace

const char* NavTbl::RowLabel(int r) { return kLabels[r]; }
int NavTbl::DefaultExtension(int t) { return kDefaults[t]; }

void NavTbl::Decode(int t, const uint8_t* answer, int length, int extensions, Version version) {
  if (length <= 0) return;
  for (int r = 0; r < kRows; ++r)
    ForMasks(Columns, version, r, [&](const std::vector<const DirectionColumn*>& cells, int at) {
      const uint32_t kept = KeptBits(link::ReadMask(answer + at), extensions, cells.size());
      std::size_t j = 0;
      for (int b = 0; b < kMaskBits; ++b)
        if (kept & (1u << b)) cells[j++]->Field.Set(Row[t][r], static_cast<int16_t>(kFirstNumber + b));
      for (; j < cells.size(); ++j) cells[j]->Field.Set(Row[t][r], 0);
    });
}

Bytes NavTbl::Encode(int t, Version version) const {
  Bytes data(static_cast<std::size_t>(kRows * RowBytes(Columns, version)), 0);
  for (int r = 0; r < kRows; ++r)
    ForMasks(Columns, version, r, [&](const std::vector<const DirectionColumn*>& cells, int at) {
      uint32_t mask = 0;
      for (const DirectionColumn* c : cells) {
        const int value = c->Field.Get(Row[t][r]);
        if (value >= kFirstNumber && value <= kLastNumber) mask |= 1u << (value - kFirstNumber);
      }
      link::WriteMask(data.data() + at, mask);
    });
  return data;
}

bool NavTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, kTables, kFirstRequest, [](int t) { return t + 1; },
      [&](int t, const uint8_t* answer, int n) {
        TellUnkept(t, answer, n, *this, env);
        Decode(t, answer, n, env.Extensions, env.Taken());
      });
}

bool NavTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(link, progress, kTables, kFirstRequest, nullptr, [&](int t) { return Encode(t, env.Taken()); });
}

// A row's line: its number, then its cells in two digits, each at its column.
void NavTbl::PutFile(std::string& out, const StationEnv& env) const {
  const std::vector<const DirectionColumn*> columns = FileColumns(Columns, env.Taken(), DirectionFile::None);
  for (int t = 0; t < kTables; ++t) {
    if (!InFile(t, env)) continue;
    if (!RowHoldsExtension(Row[t][0], columns, env.Extensions)) continue;
    PutSection(out, 4, t + 1);
    for (int r = 0; r < kRows && RowHoldsExtension(Row[t][r], columns, env.Extensions); ++r) {
      PutLine(out, FileLineOf(common::Format("%02i", r), columns, "", [&](const DirectionColumn& c) {
                return common::Format("%02i", FileCell(c.Field.Get(Row[t][r]), env.Extensions));
              }));
    }
  }
}

int NavTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp < 1 || ppp > kTables) return kMalformed;
  const int t = ppp - 1;
  const std::vector<const DirectionColumn*> columns = FileColumns(Columns, env.Taken(), DirectionFile::None);
  int minLine = kDirectionFileChars;
  for (const DirectionColumn* c : columns) minLine = std::max(minLine, c->File.Column + kDirectionFileChars);
  int n = 0;
  for (int i = 0; i < kRows; ++i) {
    n = in.ReadLine(minLine);
    if (n < 0) return n;
    const int r = NumberAt(in.Line(), 0);
    if (r < 0 || r >= kRows) return kMalformed;
    for (const DirectionColumn* c : columns) {
      const int value = NumberAt(in.Line(), static_cast<std::size_t>(c->File.Column));
      if (value == 0) continue;
      if (value < kFirstNumber || value > kFirstNumber + env.Extensions - 1) return kMalformed;
      c->Field.Set(Row[t][r], static_cast<int16_t>(value));
    }
  }
  return n;
}

}  // namespace kvt::stnprog
