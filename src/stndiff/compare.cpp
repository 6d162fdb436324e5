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
  const std::size_t n = std::min(record.size(), answer.size());
  std::memcpy(answer.data(), record.data(), n);
  decode(answer.data(), static_cast<int>(n));
}

// Adds one difference when the two values differ.
class Collector {
 public:
  explicit Collector(Differences& out) : out_(out) {}
  void Table(std::string name) { table_ = std::move(name); }
  void Add(const std::string& row, const std::string& column, const std::string& a, const std::string& b) {
    if (a != b) out_.push_back({table_, row, column, a, b});
  }

 private:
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

void CompareTimers(Collector& c, const Tables& a, const Tables& b) {
  c.Table(TitleName(stnprog::kVrTitle));
  for (int r = 0; r < VrTbl::kRows; ++r)
    c.Add(std::string(VrTbl::Name(r)) + " " + Trimmed(VrTbl::Description(r)), "", std::to_string(a.vr.Row[r].Value),
          std::to_string(b.vr.Row[r].Value));
}

void CompareForwarding(Collector& c, const Tables& a, const Tables& b, int extensions) {
  c.Table(TitleName(stnprog::kPraTitle));
  for (int k = 0; k < extensions; ++k)
    c.Add(Extension(k), "", std::to_string(a.pra.Target[k]), std::to_string(b.pra.Target[k]));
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

// A direction row as the exchange keeps it: its extensions in order.
std::string DirectionRow(const NavTbl& nav, int t, int r) {
  std::string text;
  for (int j = 0; j < NavTbl::kCols; ++j) {
    const int cell = nav.Cell(t, r, j);
    if (cell == 0) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(cell);
  }
  return text;
}

void CompareDirections(Collector& c, const Side& sa, const Tables& a, const Tables& b, const Side& sb) {
  std::vector<int> tables;
  for (int t = 0; t < TrunksOfBoth(sa, sb); ++t) tables.push_back(t);
  if (sa.Env.Intercom && sb.Env.Intercom) tables.push_back(NavTbl::kIntercom);
  for (int t : tables) {
    c.Table(TitleName(stnprog::DirectionTitle(t, stnprog::kDirectionItems[t])));
    for (int r = 0; r < NavTbl::kRows; ++r)
      c.Add(NavTbl::RowLabel(r), "", DirectionRow(a.nav, t, r), DirectionRow(b.nav, t, r));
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

void CompareBook(Collector& c, const stnprog::NumberBook& a, const stnprog::NumberBook& b,
                 const std::function<std::string(int)>& code) {
  for (int e = 0; e < stnprog::NumberBook::kEntries; ++e) c.Add(code(e), "", Trimmed(a.Entry[e]), Trimmed(b.Entry[e]));
}

void ComparePhonebooks(Collector& c, const Tables& a, const Tables& b, int extensions) {
  for (int k = 0; k < extensions; ++k) {
    c.Table(TitleName(stnprog::PhonebookTitle(kFirstNumber + k)));
    CompareBook(c, a.al.Rec[k].Phonebook, b.al.Rec[k].Phonebook, stnprog::PhonebookCode);
  }
}

void CompareExternal(Collector& c, const Tables& a, const Tables& b) {
  c.Table(TitleName(stnprog::kCommonBookTitle));
  for (int g = 0; g < VnTbl::kAlarmGroup; ++g)
    CompareBook(c, a.vn.Group[g], b.vn.Group[g], [g](int e) { return VnTbl::ScreenCode(g, e); });
  c.Table(TitleName(stnprog::kAlarmTitle));
  CompareBook(c, a.vn.Group[VnTbl::kAlarmGroup], b.vn.Group[VnTbl::kAlarmGroup],
              [](int e) { return VnTbl::ScreenCode(VnTbl::kAlarmGroup, e); });
}

}  // namespace

std::unique_ptr<Tables> AsKept(const Tables& t, const StationEnv& env) {
  auto kept = std::make_unique<Tables>();
  kept->vr = t.vr;  // the step lengths the durations are counted in
  AsAnswer(t.vr.EncodeValues(), [&](const uint8_t* d, int n) { kept->vr.DecodeValues(d, n); });
  // A value its slot cannot hold would wrap on the way: it compares as itself.
  for (int r = 0; r < VrTbl::kRows; ++r)
    if (!t.vr.FitsSlot(r)) kept->vr.Row[r].Value = t.vr.Row[r].Value;
  AsAnswer(t.pra.Encode(env.Extensions), [&](const uint8_t* d, int n) { kept->pra.Decode(d, n); });
  kept->sl.Rows = t.sl.Rows;
  kept->sl.Columns = t.sl.Columns;
  for (int i = 0; i < SlTbl::kRows; ++i) {
    kept->sl.Line[i].CityNumber = t.sl.Line[i].CityNumber;
    AsAnswer(t.sl.Encode(i, env.VerMajor), [&](const uint8_t* d, int n) { kept->sl.Decode(i, d, n, env.VerMajor); });
  }
  for (int tt = 0; tt < NavTbl::kTables; ++tt)
    AsAnswer(t.nav.Encode(tt), [&](const uint8_t* d, int n) { kept->nav.Decode(tt, d, n, env.Extensions); });
  kept->al.Columns = t.al.Columns;
  for (int k = 0; k < AlTbl::kRecords; ++k)
    AsAnswer(t.al.Encode(k, env.VerNum), [&](const uint8_t* d, int n) { kept->al.Decode(k, d, n); });
  for (int g = 0; g < VnTbl::kGroups; ++g)
    AsAnswer(t.vn.Encode(g), [&](const uint8_t* d, int n) { kept->vn.Decode(g, d, n); });
  return kept;
}

Differences Compare(const Side& sa, const Side& sb, bool withStation) {
  Differences out;
  Collector c(out);
  if (withStation) CompareStation(c, sa.FileHeader, sb.FileHeader);
  const std::unique_ptr<Tables> a = AsKept(*sa.T, sa.Env), b = AsKept(*sb.T, sb.Env);
  const int extensions = ExtensionsOfBoth(sa, sb);
  CompareTimers(c, *a, *b);
  CompareForwarding(c, *a, *b, extensions);
  CompareTrunks(c, sa, *a, *b, sb);
  CompareDirections(c, sa, *a, *b, sb);
  CompareExtensions(c, sa, *a, *b, sb);
  ComparePhonebooks(c, *a, *b, extensions);
  CompareExternal(c, *a, *b);
  return out;
}

int TablesWithDifferences(const Differences& diffs) {
  int tables = 0;
  for (std::size_t i = 0; i < diffs.size(); ++i)
    if (i == 0 || diffs[i].Table != diffs[i - 1].Table) ++tables;
  return tables;
}

}  // namespace kvt::stndiff
