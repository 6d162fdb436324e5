#include "tables/pra_tbl.h"

#include <algorithm>
#include <vector>

#include "common/format.h"
#include "common/user_notes.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kFirstNumber = 20;
constexpr int kLastNumber = 51;

bool NamesExtension(int index) { return index >= 1 && index <= PraTbl::kRows; }

bool InRecord(const ForwardingColumn& c, Version version) {
  return c.Record.Form != ForwardingRecord::None && c.CarriedBy(version);
}

// The bytes of an extension's part of the record.
int RowBytes(std::span<const ForwardingColumn> columns, Version version) {
  int bytes = 0;
  for (const ForwardingColumn& c : columns)
    if (InRecord(c, version)) bytes = std::max(bytes, c.Record.Byte + 1);
  return bytes;
}

// The columns of the file's line the version carries, from left to right.
std::vector<const ForwardingColumn*> FileColumns(std::span<const ForwardingColumn> columns, Version version) {
  std::vector<const ForwardingColumn*> carried;
  for (const ForwardingColumn& c : columns)
    if (c.File.Form != ForwardingFile::None && c.CarriedBy(version)) carried.push_back(&c);
  std::stable_sort(carried.begin(), carried.end(), [](const ForwardingColumn* x, const ForwardingColumn* y) {
    return x->File.Column < y->File.Column;
  });
  return carried;
}

// Calls each column of the record the version carries with the place of its
// byte in the answer for row k.
template <typename Each>
void ForRecordColumns(const PraTbl& pra, int k, Version version, Each each) {
  const int stride = RowBytes(pra.Columns, version);
  for (const ForwardingColumn& c : pra.Columns)
    if (InRecord(c, version)) each(c, k * stride + c.Record.Byte);
}

// The forwarding bytes that name no extension, told before the record is
// taken: the table has the extension keep its calls instead.
void TellUnkept(const uint8_t* answer, int length, const PraTbl& pra, Version version) {
  for (int k = 0; k < PraTbl::kRows; ++k)
    ForRecordColumns(pra, k, version, [&](const ForwardingColumn&, int at) {
      if (at < length && !NamesExtension(answer[at]))
        common::TellUser(common::Format("АЛ%02i: переадресация %i в станции не называет АЛ; в таблицах АЛ%02i"_cp,
                                        kFirstNumber + k, answer[at], kFirstNumber + k));
    });
}

}  // namespace

PraTbl::PraTbl() {
  for (int k = 0; k < kRows; ++k) Row[k].Number = Row[k].Target = static_cast<int16_t>(kFirstNumber + k);
}

void PraTbl::Decode(const uint8_t* answer, int length, Version version) {
  for (int k = 0; k < kRows; ++k)
    ForRecordColumns(*this, k, version, [&](const ForwardingColumn& c, int at) {
      if (at >= length) return;
      const int index = answer[at];
      c.Field.Set(Row[k], static_cast<int16_t>(NamesExtension(index) ? index + kFirstNumber - 1 : kFirstNumber + k));
    });
}

Bytes PraTbl::Encode(int extensions, Version version) const {
  Bytes data(static_cast<std::size_t>(std::clamp(extensions, 0, kRows) * RowBytes(Columns, version)), 0);
  for (int k = 0; k < extensions && k < kRows; ++k)
    ForRecordColumns(*this, k, version, [&](const ForwardingColumn& c, int at) {
      data[static_cast<std::size_t>(at)] = static_cast<uint8_t>(c.Field.Get(Row[k]) - (kFirstNumber - 1));
    });
  return data;
}

bool PraTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(link, progress, 1, kRequest, nullptr, [&](int, const uint8_t* answer, int n) {
    TellUnkept(answer, n, *this, env.Taken());
    Decode(answer, n, env.Taken());
  });
}

bool PraTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(link, progress, 1, kRequest, nullptr, [&](int) { return Encode(env.Extensions, env.Taken()); });
}

int PraTbl::LoopAt(int extensions) const {
  for (int k = 0; k < extensions && k < kRows; ++k) {
    int previous = kFirstNumber + k, current = Row[k].Target, steps = 0;
    while (steps < extensions && current != previous) {
      if (current < kFirstNumber || current >= kFirstNumber + kRows) break;  // ends as if kept
      previous = current;
      current = Row[current - kFirstNumber].Target;
      ++steps;
    }
    if (steps >= extensions) return kFirstNumber + k;
  }
  return 0;
}

// Each row's line: its columns' numbers in two digits, each at its column.
void PraTbl::PutFile(std::string& out, const StationEnv& env) const {
  PutSection(out, 2, 0);
  const std::vector<const ForwardingColumn*> columns = FileColumns(Columns, env.Taken());
  for (int k = 0; k < env.Extensions && k < kRows; ++k) {
    std::string line;
    for (const ForwardingColumn* c : columns) {
      line.resize(std::max(line.size(), static_cast<std::size_t>(c->File.Column)), ' ');
      line += common::Format("%02i", c->Field.Get(Row[k]));
    }
    PutLine(out, line);
  }
}

// A line sets the row its number names; every number it holds is one of
// 20-51.
int PraTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp != 0) return kMalformed;
  const std::vector<const ForwardingColumn*> columns = FileColumns(Columns, env.Taken());
  int minLine = 0;
  for (const ForwardingColumn* c : columns) minLine = std::max(minLine, c->File.Column + kForwardingFileChars);
  int n = 0;
  for (int i = 0; i < kRows; ++i) {
    n = in.ReadLine(minLine);
    if (n < 0) return n;
    std::vector<int> values;
    int row = -1;
    for (const ForwardingColumn* c : columns) {
      const int value = NumberAt(in.Line(), static_cast<std::size_t>(c->File.Column));
      if (value < kFirstNumber || value > kLastNumber) return kMalformed;
      if (c->File.Form == ForwardingFile::RowNumber) row = value - kFirstNumber;
      values.push_back(value);
    }
    if (row < 0) return kMalformed;
    for (std::size_t j = 0; j < columns.size(); ++j)
      if (columns[j]->File.Form == ForwardingFile::Extension)
        columns[j]->Field.Set(Row[row], static_cast<int16_t>(values[j]));
  }
  return n;
}

}  // namespace kvt::stnprog
