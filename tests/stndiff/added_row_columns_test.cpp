// A column added to the forwarding table's list and one added to the
// direction tables' list, and nothing else: the record, the parameter file,
// the editor's grid and the comparison all carry it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/nav_edit.h"
#include "stnprog/editors/pra_edit.h"
#include "tables/param_file.h"
#include "tables/table_labels.h"

namespace kvt::stndiff {
namespace {

using stnprog::Bytes;
using stnprog::DirectionColumn;
using stnprog::DirectionRow;
using stnprog::Forwarding;
using stnprog::ForwardingColumn;
using stnprog::Tables;
namespace key = textwin::key;

// The added columns' fields, kept beside the rows they belong to.
std::map<const Forwarding*, int16_t>& Busy() {
  static std::map<const Forwarding*, int16_t> values;
  return values;
}
std::map<const DirectionRow*, int16_t>& Seventh() {
  static std::map<const DirectionRow*, int16_t> values;
  return values;
}

// Where an extension's busy calls go (its own number: they stay): a second
// byte of the extension's part of the record, a third number on the file's
// line, a column after the target's; carried, say, from 12.2 on.
const ForwardingColumn kBusy = {
    .Field = {.Get = [](const Forwarding& f) { return Busy().contains(&f) ? Busy()[&f] : f.Number; },
              .Set = [](Forwarding& f, int16_t v) { Busy()[&f] = v; }},
    .Record = {.Form = stnprog::ForwardingRecord::ExtensionIndex, .Byte = 1},
    .File = {.Form = stnprog::ForwardingFile::Extension, .Column = 6},
    .Grid = {.Header = ";  Занято  "_cp, .Editable = true, .Check = stnprog::ForwardingCheck::Extension},
    .Carried = &stnprog::Version::HasDirectCall,
    .Label = "При занятости"_cp};

// A seventh extension of a direction row's mask, at file column 21.
const DirectionColumn kSeventh = {
    .Field = {.Get = [](const DirectionRow& r) { return Seventh()[&r]; },
              .Set = [](DirectionRow& r, int16_t v) { Seventh()[&r] = v; }},
    .Record = {.Form = stnprog::DirectionRecord::MaskMember, .Byte = 0},
    .File = {.Form = stnprog::DirectionFile::Extension, .Column = 21},
    .Grid = {.Header = "  7 ", .Editable = true, .Check = stnprog::DirectionCheck::Extension},
    .Carried = &stnprog::Version::HasDirectCall};

template <typename Column>
const std::vector<Column>& WithAdded(std::span<const Column> list, const Column& added) {
  static const std::vector<Column> columns = [&] {
    std::vector<Column> c(list.begin(), list.end());
    c.push_back(added);
    return c;
  }();
  return columns;
}
const std::vector<ForwardingColumn>& WithBusy() { return WithAdded(stnprog::ForwardingColumns(), kBusy); }
const std::vector<DirectionColumn>& WithSeventh() { return WithAdded(stnprog::DirectionColumns(), kSeventh); }

// Table 0's first row: 20 .. 25 in its six cells, 26 in the seventh.
void FillFirstRow(stnprog::NavTbl& nav) {
  for (int j = 0; j < stnprog::NavTbl::kCols; ++j) nav.Cell(0, 0, j) = static_cast<int16_t>(20 + j);
  Seventh()[&nav.Row[0][0]] = 26;
}

// The tables written to a parameter file and read back with the same lists.
std::unique_ptr<Tables> ThroughFile(const Tables& t) {
  std::string text = stnprog::RenderParamFile(t, stnprog::StationEnv{});
  auto back = std::make_unique<Tables>();
  back->pra.Columns = WithBusy();
  back->nav.Columns = WithSeventh();
  stnprog::StationEnv env;
  std::FILE* f = fmemopen(text.data(), text.size(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) {
    EXPECT_EQ(stnprog::ReadParams(f, *back, env, [] { return true; }).Code, 0) << text;
    std::fclose(f);
  }
  return back;
}

TEST(AddedRowColumn, TheRecordsCarryThem) {
  Busy().clear(), Seventh().clear();
  stnprog::PraTbl pra, praBack;
  pra.Columns = praBack.Columns = WithBusy();
  pra.Row[0].Target = 21, Busy()[&pra.Row[0]] = 22;
  EXPECT_EQ(pra.Encode(2, 12.2), (Bytes{2, 3, 2, 2}));
  EXPECT_EQ(pra.Encode(2, 12.1), (Bytes{2, 2})) << "a version that does not carry it";
  const Bytes record = pra.Encode(2, 12.2);
  praBack.Decode(record.data(), static_cast<int>(record.size()), 12.2);
  EXPECT_EQ(praBack.Row[0].Target, 21);
  EXPECT_EQ(Busy()[&praBack.Row[0]], 22);
  EXPECT_EQ(Busy()[&praBack.Row[1]], 21);

  stnprog::NavTbl nav, navBack;
  nav.Columns = navBack.Columns = WithSeventh();
  FillFirstRow(nav);
  EXPECT_EQ(nav.Encode(0, 12.2).at(0), 0x7F);
  EXPECT_EQ(nav.Encode(0, 12.1).at(0), 0x3F) << "a version that does not carry it";
  Bytes mask(40, 0);
  mask[0] = 0xFF;  // eight extensions: the seventh cell keeps one more
  navBack.Decode(0, mask.data(), static_cast<int>(mask.size()), 32, 12.2);
  EXPECT_EQ(navBack.Cell(0, 0, 5), 25);
  EXPECT_EQ(Seventh()[&navBack.Row[0][0]], 26);
}

TEST(AddedRowColumn, TheFileCarriesThem) {
  Busy().clear(), Seventh().clear();
  Tables t;
  t.pra.Columns = WithBusy();
  t.nav.Columns = WithSeventh();
  Busy()[&t.pra.Row[3]] = 30;
  FillFirstRow(t.nav);
  const std::string text = stnprog::RenderParamFile(t, stnprog::StationEnv{});
  EXPECT_NE(text.find("\n23 23 30\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n00 20 21 22 23 24 25 26\r\n"), std::string::npos) << text;

  const std::unique_ptr<Tables> back = ThroughFile(t);
  EXPECT_EQ(Busy()[&back->pra.Row[3]], 30);
  EXPECT_EQ(Busy()[&back->pra.Row[2]], 22);
  EXPECT_EQ(Seventh()[&back->nav.Row[0][0]], 26);
}

// Each grid shows the column's header and the rows' values, and a number
// typed into it reaches the field.
TEST(AddedRowColumn, TheGridsShowAndEditThem) {
  Busy().clear(), Seventh().clear();
  {
    stnprog::EditorRig rig;
    stnprog::PraTbl& pra = rig.tables->pra;
    pra.Columns = WithBusy();
    Busy()[&pra.Row[16]] = 40;
    rig.h.PushSnapshot();
    rig.h.PushKey(key::kRight);
    rig.h.PushText("25");
    rig.h.PushKeys({key::kEnter, key::kCtrlW});
    stnprog::EditForwarding(pra, rig.env, rig.colors);
    ASSERT_EQ(rig.h.Snapshots().size(), 1u);
    const textwin::CellScreen& s = rig.Shot(0);
    EXPECT_NE(s.Text(4).find("Адрес  │  Занято  │  Номер"_cp), std::string::npos) << s.Text(4);
    EXPECT_NE(s.Text(6).find("│    36   │     36    │    40"_cp), std::string::npos) << s.Text(6);
    EXPECT_EQ(Busy()[&pra.Row[0]], 25);
  }
  {
    stnprog::EditorRig rig;
    stnprog::NavTbl& nav = rig.tables->nav;
    nav.Columns = WithSeventh();
    FillFirstRow(nav);
    rig.h.PushSnapshot();
    rig.h.PushKey(key::kDown);
    for (int k = 0; k < 6; ++k) rig.h.PushKey(key::kRight);
    rig.h.PushText("30");
    rig.h.PushKeys({key::kEnter, key::kCtrlW});
    stnprog::EditDirections(nav, 0, stnprog::kDirectionItems[0], rig.env, rig.colors);
    ASSERT_EQ(rig.h.Snapshots().size(), 1u);
    const textwin::CellScreen& s = rig.Shot(0);
    EXPECT_NE(s.Text(7).find("║───┬────┬────┬────┬────┬────┬────┬────║"_cp), std::string::npos) << s.Text(7);
    EXPECT_NE(s.Text(8).find("│  6 │  7 ║"_cp), std::string::npos) << s.Text(8);
    EXPECT_NE(s.Text(10).find("│ 25 │ 26 ║"_cp), std::string::npos) << s.Text(10);
    EXPECT_EQ(Seventh()[&nav.Row[0][1]], 30);
  }
}

TEST(AddedRowColumn, TheComparisonNamesThem) {
  Busy().clear(), Seventh().clear();
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  for (Side* s : {&a, &b}) {
    s->T->pra.Columns = WithBusy();
    s->T->nav.Columns = WithSeventh();
    FillFirstRow(s->T->nav);
  }
  Seventh()[&a.T->nav.Row[0][0]] = 0;
  Busy()[&b.T->pra.Row[3]] = 30;
  EXPECT_EQ(Between(a, b), (std::vector<std::string>{"Переадресация: 23: При занятости: 23 -> 30",
                                                     "Наведение СЛ1: 1: 20 21 22 23 24 25 -> 20 21 22 23 24 25 26"}));
}

}  // namespace
}  // namespace kvt::stndiff
