#include "stndiff/compare.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "link/station_link.h"
#include "stndiff/labels.h"
#include "tables/table_labels.h"
#include "text/cp866.h"

namespace kvt::stndiff {

namespace {

using stnprog::AlTbl;
using stnprog::NavTbl;
using stnprog::SlTbl;
using stnprog::StationEnv;
using stnprog::Tables;
using stnprog::VnTbl;
using stnprog::VrTbl;

constexpr int kFirstNumber = AlTbl::kFirstNumber;

// Hands a record's bytes to a decoder as an answer of that length, bytes
// beyond it reading as 0, as the link's buffer gives them.
template <typename Decode>
void AsAnswer(const stnprog::Bytes& record, Decode decode) {
  std::array<uint8_t, link::StationLink::kBufferSize> answer{};
  // The clamp keeps the copy inside the buffer, and the decoder is told the clamped length rather
  // than the record's own.
  const std::size_t n = std::min(record.size(), answer.size());
  std::memcpy(answer.data(), record.data(), n);
  decode(answer.data(), static_cast<int>(n));
}

// Adds one difference when the two values differ.
class Collector {
 public:
  explicit Collector(Differences& out) : out_(out) {}
  // Sets the title for the entries that follow, so it must come before a table's first Add. A
  // title under which nothing differs leaves no trace in the result.
  void Table(std::string name) { table_ = std::move(name); }
  void Add(const std::string& row, const std::string& column, const std::string& a, const std::string& b) {
    if (a != b) out_.push_back({table_, row, column, a, b});
  }

 private:
  // Held by reference: the caller's list must outlive the collector.
  Differences& out_;
  std::string table_;
};

// The rows both sides have, never more than the tables hold, whatever a
// side's description says.
int TrunksOfBoth(const Side& sa, const Side& sb) {
  return std::clamp(std::min(sa.Env.Trunks, sb.Env.Trunks), 0, std::min(SlTbl::kRows, NavTbl::kIntercom));
}
int ExtensionsOfBoth(const Side& sa, const Side& sb) {
  return std::clamp(std::min(sa.Env.Extensions, sb.Env.Extensions), 0,
                    std::min({AlTbl::kRecords, stnprog::PraTbl::kRows}));
}

// Any nonzero value becomes "1", so flags stored as 1 and as -1 compare equal.
std::string Flag(int value) { return value != 0 ? "1" : "0"; }
std::string Extension(int k) { return std::to_string(kFirstNumber + k); }

void CompareStation(Collector& c, const StationEnv& a, const StationEnv& b) {
  c.Table("Станция"_cp);
  c.Add("Число СЛ"_cp, "", std::to_string(a.Trunks), std::to_string(b.Trunks));
  c.Add("Число АЛ"_cp, "", std::to_string(a.Extensions), std::to_string(b.Extensions));
  c.Add("Домофон"_cp, "", Flag(a.Intercom), Flag(b.Intercom));
  c.Add("Модель"_cp, "", std::to_string(a.Model), std::to_string(b.Model));
  c.Add("Версия ПО"_cp, "", a.Version, b.Version);
}

// A timer's field as compared: a number in digits, a text without its
// blanks at either end.
std::string TimerValue(const stnprog::TimerColumn& c, const VrTbl& vr, int r) {
  if (c.Field.GetValue) return std::to_string(c.Field.GetValue(vr.Row[r]));
  return Trimmed(c.Field.RowText(r));
}

// A timer's row as compared: the texts of the columns that name it, each
// without its blanks at either end, parted by a blank.
std::string TimerRowName(std::span<const stnprog::TimerColumn> columns, int r) {
  std::string name;
  for (const stnprog::TimerColumn& col : columns) {
    if (!col.NamesRow || !col.Field.RowText) continue;
    if (!name.empty()) name += ' ';
    name += Trimmed(col.Field.RowText(r));
  }
  return name;
}

void CompareTimers(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  c.Table(TitleName(stnprog::kVrTitle));
  for (int r = 0; r < VrTbl::kRows; ++r) {
    const std::string row = TimerRowName(a.vr.Columns, r);
    for (const stnprog::TimerColumn& col : a.vr.Columns)
      if (col.Label && col.CarriedBy(sa.Env.Taken()) && col.CarriedBy(sb.Env.Taken()))
        c.Add(row, col.Label, TimerValue(col, a.vr, r), TimerValue(col, b.vr, r));
  }
}

// Whether both sides' versions carry the column.
template <typename Column>
bool CarriedByBoth(const Column& col, const Side& sa, const Side& sb) {
  return col.CarriedBy(sa.Env.Taken()) && col.CarriedBy(sb.Env.Taken());
}

void CompareForwarding(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  c.Table(TitleName(stnprog::kPraTitle));
  const int extensions = ExtensionsOfBoth(sa, sb);
  for (int k = 0; k < extensions; ++k)
    for (const stnprog::ForwardingColumn& col : a.pra.Columns)
      if (col.Label && CarriedByBoth(col, sa, sb))
        c.Add(Extension(k), col.Label, std::to_string(col.Field.Get(a.pra.Row[k])),
              std::to_string(col.Field.Get(b.pra.Row[k])));
}

// A trunk line's field as compared: a flag as 0 or 1, a number in digits, a
// text without its blanks at either end.
std::string TrunkValue(const stnprog::TrunkColumn& c, const stnprog::TrunkLine& line) {
  if (c.Record.Form == stnprog::RecordForm::Bit) return Flag(c.Field.GetValue(line));
  if (c.Field.GetValue) return std::to_string(c.Field.GetValue(line));
  return Trimmed(c.Field.GetText(line));
}

void CompareTrunks(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  c.Table(TitleName(stnprog::kSlTitle));
  const int rows = TrunksOfBoth(sa, sb);
  const bool city = !sa.FromExchange && !sb.FromExchange && (sa.HasCity || sb.HasCity);
  for (int i = 0; i < rows; ++i) {
    const std::string row = stnprog::kSlRowLabels[i];
    for (const stnprog::TrunkColumn& col : a.sl.Columns) {
      if (col.Grid.RowLabel || (col.OnlyOnThisPc && !city)) continue;
      if (!col.CarriedBy(sa.Env.Taken()) || !col.CarriedBy(sb.Env.Taken())) continue;
      c.Add(row, col.Label, TrunkValue(col, a.sl.Line[i]), TrunkValue(col, b.sl.Line[i]));
    }
  }
}

// A direction row's extensions of the mask at `mask` as the exchange keeps
// them: in order, the empty cells left out.
std::string DirectionSet(std::span<const stnprog::DirectionColumn> columns, int mask, const stnprog::DirectionRow& row,
                         const Side& sa, const Side& sb) {
  std::string text;
  for (const stnprog::DirectionColumn& col : columns) {
    if (col.Record.Form != stnprog::DirectionRecord::MaskMember || col.Record.Byte != mask) continue;
    const int cell = col.Field.Get(row);
    if (cell == 0 || !CarriedByBoth(col, sa, sb)) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(cell);
  }
  return text;
}

// Each mask of a row compares as one value, the set of its columns, named
// by the first of them.
void CompareDirectionRow(Collector& c, const Side& sa, const stnprog::DirectionRow& x, const stnprog::DirectionRow& y,
                         const Side& sb, std::span<const stnprog::DirectionColumn> columns, int r) {
  std::vector<int> masks;  // compared already
  for (const stnprog::DirectionColumn& col : columns) {
    if (!col.Label || !CarriedByBoth(col, sa, sb)) continue;
    if (col.Record.Form != stnprog::DirectionRecord::MaskMember) {
      c.Add(NavTbl::RowLabel(r), col.Label, std::to_string(col.Field.Get(x)), std::to_string(col.Field.Get(y)));
      continue;
    }
    const int mask = col.Record.Byte;
    if (std::find(masks.begin(), masks.end(), mask) != masks.end()) continue;
    masks.push_back(mask);
    c.Add(NavTbl::RowLabel(r), col.Label, DirectionSet(columns, mask, x, sa, sb),
          DirectionSet(columns, mask, y, sa, sb));
  }
}

void CompareDirections(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  std::vector<int> tables;
  for (int t = 0; t < TrunksOfBoth(sa, sb); ++t) tables.push_back(t);
  if (sa.Env.Intercom && sb.Env.Intercom) tables.push_back(NavTbl::kIntercom);
  for (int t : tables) {
    c.Table(TitleName(stnprog::DirectionTitle(t, stnprog::kDirectionItems[t])));
    for (int r = 0; r < NavTbl::kRows; ++r)
      CompareDirectionRow(c, sa, a.nav.Row[t][r], b.nav.Row[t][r], sb, a.nav.Columns, r);
  }
}

// An extension's field as compared: a setting as 0 or 1, the priority in
// digits, a text without its blanks at either end.
std::string ExtensionValue(const stnprog::ExtensionColumn& c, const stnprog::Extension& e) {
  if (c.Record.Form == stnprog::ExtensionColumn::RecordForm::MaskBit) return Flag(c.Field.GetValue(e));
  if (c.Field.GetValue) return std::to_string(c.Field.GetValue(e));
  return Trimmed(c.Field.GetText(e));
}

// The phonebooks are compared as tables of their own.
void CompareExtensions(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  c.Table(TitleName(stnprog::kAlTitle));
  const int extensions = ExtensionsOfBoth(sa, sb);
  for (int k = 0; k < extensions; ++k)
    for (const stnprog::ExtensionColumn& col : a.al.Columns) {
      if (!col.HasValue() || !col.KeptBy(sa.Env) || !col.KeptBy(sb.Env)) continue;
      c.Add(Extension(k), Trimmed(col.Grid.Header), ExtensionValue(col, a.al.Rec[k]), ExtensionValue(col, b.al.Rec[k]));
    }
}

// Ten numbers' entries column by column, named by their codes: each column
// with a label that `carried` keeps, its text without its blanks at either
// end.
template <typename Entry, typename Carried>
void CompareEntries(Collector& c, std::span<const stnprog::NumberColumn<Entry>> columns, std::span<const Entry> a,
                    std::span<const Entry> b, const std::function<std::string(int)>& code, Carried carried) {
  for (std::size_t e = 0; e < a.size() && e < b.size(); ++e)
    for (const stnprog::NumberColumn<Entry>& col : columns)
      if (col.Label && carried(col))
        c.Add(code(static_cast<int>(e)), col.Label, Trimmed(col.Field.Get(a[e])), Trimmed(col.Field.Get(b[e])));
}

void ComparePhonebooks(Collector& c, const Tables& a, const Tables& b, int extensions) {
  for (int k = 0; k < extensions; ++k) {
    c.Table(TitleName(stnprog::PhonebookTitle(kFirstNumber + k)));
    CompareEntries(c, a.al.BookColumns, std::span<const std::string>(a.al.Rec[k].Phonebook.Entry),
                   std::span<const std::string>(b.al.Rec[k].Phonebook.Entry), stnprog::PhonebookCode,
                   stnprog::EveryColumn());
  }
}

// The external numbers of groups first..last under one title.
void CompareGroups(Collector& c, const Side& sa, const VnTbl& a, const VnTbl& b, const Side& sb, int first, int last) {
  for (int g = first; g <= last; ++g)
    CompareEntries(
        c, a.Columns, std::span<const stnprog::ExternalNumber>(a.Group[g].Entry),
        std::span<const stnprog::ExternalNumber>(b.Group[g].Entry), [g](int e) { return VnTbl::ScreenCode(g, e); },
        [&](const stnprog::ExternalColumn& col) { return CarriedByBoth(col, sa, sb); });
}

void CompareExternal(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  c.Table(TitleName(stnprog::kCommonBookTitle));
  CompareGroups(c, sa, a.vn, b.vn, sb, 0, VnTbl::kAlarmGroup - 1);
  c.Table(TitleName(stnprog::kAlarmTitle));
  CompareGroups(c, sa, a.vn, b.vn, sb, VnTbl::kAlarmGroup, VnTbl::kAlarmGroup);
}

}  // namespace

std::unique_ptr<Tables> AsKept(const Tables& t, const StationEnv& env) {
  auto kept = std::make_unique<Tables>();
  kept->vr = t.vr;  // the step lengths the durations are counted in
  AsAnswer(t.vr.EncodeValues(env.Taken()), [&](const uint8_t* d, int n) { kept->vr.DecodeValues(d, n, env.Taken()); });
  // A value its slot cannot hold would wrap on the way: it compares as itself.
  for (int r = 0; r < VrTbl::kRows; ++r)
    if (const stnprog::TimerColumn* beyond = t.vr.BeyondSlot(r))
      beyond->Field.SetValue(kept->vr.Row[r], beyond->Field.GetValue(t.vr.Row[r]));
  kept->pra.Columns = t.pra.Columns;
  AsAnswer(t.pra.Encode(env.Extensions, env.Taken()),
           [&](const uint8_t* d, int n) { kept->pra.Decode(d, n, env.Taken()); });
  kept->sl.Rows = t.sl.Rows;
  kept->sl.Columns = t.sl.Columns;
  for (int i = 0; i < SlTbl::kRows; ++i) {
    kept->sl.Line[i].CityNumber = t.sl.Line[i].CityNumber;
    AsAnswer(t.sl.Encode(i, env.VerMajor), [&](const uint8_t* d, int n) { kept->sl.Decode(i, d, n, env.VerMajor); });
  }
  kept->nav.Columns = t.nav.Columns;
  for (int tt = 0; tt < NavTbl::kTables; ++tt)
    AsAnswer(t.nav.Encode(tt, env.Taken()),
             [&](const uint8_t* d, int n) { kept->nav.Decode(tt, d, n, env.Extensions, env.Taken()); });
  kept->al.Columns = t.al.Columns;
  kept->al.BookColumns = t.al.BookColumns;
  for (int k = 0; k < AlTbl::kRecords; ++k)
    AsAnswer(t.al.Encode(k, env.VerNum), [&](const uint8_t* d, int n) { kept->al.Decode(k, d, n); });
  kept->vn.Columns = t.vn.Columns;
  for (int g = 0; g < VnTbl::kGroups; ++g)
    AsAnswer(t.vn.Encode(g, env.Taken()), [&](const uint8_t* d, int n) { kept->vn.Decode(g, d, n, env.Taken()); });
  return kept;
}

Differences Compare(const Side& sa, const Side& sb, bool withStation) {
  Differences out;
  Collector c(out);
  if (withStation) CompareStation(c, sa.FileHeader, sb.FileHeader);
  const std::unique_ptr<Tables> a = AsKept(*sa.T, sa.Env), b = AsKept(*sb.T, sb.Env);
  const int extensions = ExtensionsOfBoth(sa, sb);
  CompareTimers(c, sa, *a, *b, sb);
  CompareForwarding(c, sa, *a, *b, sb);
  CompareTrunks(c, sa, *a, *b, sb);
  CompareDirections(c, sa, *a, *b, sb);
  CompareExtensions(c, sa, *a, *b, sb);
  ComparePhonebooks(c, *a, *b, extensions);
  CompareExternal(c, sa, *a, *b, sb);
  return out;
}

int TablesWithDifferences(const Differences& diffs) {
  int tables = 0;
  // Counts runs of equal titles: A, A, B gives 2 and an empty list gives 0, but A, B, A would give
  // 3.
  for (std::size_t i = 0; i < diffs.size(); ++i)
    if (i == 0 || diffs[i].Table != diffs[i - 1].Table) ++tables;
  return tables;
}

}  // namespace kvt::stndiff
