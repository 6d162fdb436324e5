// A column added to the external-number table's list, and nothing else: the
// groups' records, the parameter file, the editors' grids and the comparison
// all carry it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/vn_edit.h"
#include "tables/param_file.h"

namespace kvt::stndiff {
namespace {

using stnprog::ExternalColumn;
using stnprog::ExternalNumber;
using stnprog::Tables;
using stnprog::VnTbl;

// The added column's field, kept beside the entries it belongs to.
std::map<const ExternalNumber*, std::string>& Spare() {
  static std::map<const ExternalNumber*, std::string> values;
  return values;
}

// Two digits after each code in the grids, so before the number in the
// record, but after the number in the file line; carried from version 11 on.
const ExternalColumn kSpare = {
    .Field = {.Get = [](const ExternalNumber& e) { return Spare()[&e]; },
              .Set = [](ExternalNumber& e, const std::string& t) { Spare()[&e] = t; }},
    .Record = {.Form = stnprog::ExternalRecordForm::PackedDigits, .Digits = 2},
    .File = {.Form = stnprog::ExternalFileForm::Text, .Column = 21, .Width = 2},
    .Grid = {.BookHeader = ";Рез"_cp, .AlarmHeader = ";Резерв"_cp, .Width = 2, .Editable = true},
    .Carried = &stnprog::Version::HasElevenSettings,
    .Label = "Резерв"_cp};

const std::vector<ExternalColumn>& WithSpare() {
  static const std::vector<ExternalColumn> columns = [] {
    std::vector<ExternalColumn> c(stnprog::ExternalColumns().begin(), stnprog::ExternalColumns().end());
    c.insert(c.begin() + 1, kSpare);
    return c;
  }();
  return columns;
}

std::string Padded(std::string text) {
  text.resize(ExternalNumber::kDigits, ' ');
  return text;
}

TEST(AddedExternalColumn, TheRecordCarriesIt) {
  Spare().clear();
  VnTbl a, b;
  a.Columns = b.Columns = WithSpare();
  a.Group[1].Entry[0].Number = Padded("7");
  Spare()[&a.Group[1].Entry[0]] = "42";
  const stnprog::Bytes record = a.Encode(1, 12.2);
  ASSERT_EQ(record.size(), 2u + 9u * 2u) << "the other entries: an empty number and empty digits";
  EXPECT_EQ(record[0], 0x42);
  EXPECT_EQ(record[1], 0x70);
  EXPECT_EQ(a.Encode(1, 10.5).size(), 10u) << "a version that does not carry it";
  b.Decode(1, record.data(), static_cast<int>(record.size()), 12.2);
  EXPECT_EQ(b.Group[1].Entry[0].Number, Padded("7"));
  EXPECT_EQ(Spare()[&b.Group[1].Entry[0]], "42");
  EXPECT_EQ(Spare()[&b.Group[1].Entry[1]], "  ");
}

TEST(AddedExternalColumn, TheFileCarriesIt) {
  Spare().clear();
  Tables t;
  t.vn.Columns = WithSpare();
  t.vn.Group[0].Entry[2].Number = Padded("2345678");
  Spare()[&t.vn.Group[0].Entry[2]] = "12";
  Spare()[&t.vn.Group[3].Entry[0]] = "34";  // an entry with no number but the column's digits
  std::string section;
  t.vn.PutFile(section, stnprog::StationEnv());
  EXPECT_NE(section.find("072 " + Padded("2345678") + " 12\r\n"), std::string::npos) << section;
  EXPECT_NE(section.find("001 " + Padded("") + " 34\r\n"), std::string::npos) << section;

  std::string text = stnprog::RenderParamFile(t, stnprog::StationEnv());
  Tables back;
  back.vn.Columns = WithSpare();
  stnprog::StationEnv env;
  std::FILE* f = fmemopen(text.data(), text.size(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(stnprog::ReadParams(f, back, env, [] { return true; }).Code, 0);
  std::fclose(f);
  EXPECT_EQ(back.vn.Group[0].Entry[2].Number, Padded("2345678"));
  EXPECT_EQ(Spare()[&back.vn.Group[0].Entry[2]], "12");
  EXPECT_EQ(Spare()[&back.vn.Group[3].Entry[0]], "34");
}

// The alarm numbers' grid shows the column's header and the entries' digits,
// and digits typed into it reach the field.
TEST(AddedExternalColumn, TheGridShowsAndEditsIt) {
  Spare().clear();
  stnprog::EditorRig rig;
  VnTbl& vn = rig.tables->vn;
  vn.Columns = WithSpare();
  vn.Group[VnTbl::kAlarmGroup].Entry[0].Number = Padded("102");
  Spare()[&vn.Group[VnTbl::kAlarmGroup].Entry[0]] = "77";
  rig.h.PushSnapshot();
  rig.h.PushKeys({textwin::key::kDown, '5', textwin::key::kEnter});
  rig.Keep();
  stnprog::EditAlarmNumbers(vn, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  const textwin::CellScreen& s = rig.Shot(0);
  std::string screen;
  for (int r = 0; r < s.Rows(); ++r) screen += s.Text(r) + "\n";
  EXPECT_NE(screen.find("Резерв"_cp), std::string::npos) << screen;
  EXPECT_NE(screen.find("000   │  77  │     102"_cp), std::string::npos) << screen;
  EXPECT_EQ(Spare()[&vn.Group[VnTbl::kAlarmGroup].Entry[1]], "5 ");
}

TEST(AddedExternalColumn, TheComparisonNamesIt) {
  Spare().clear();
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  a.T->vn.Columns = b.T->vn.Columns = WithSpare();
  Spare()[&b.T->vn.Group[1].Entry[0]] = "12";
  EXPECT_EQ(Between(a, b), std::vector<std::string>{"Общая записная книжка: 080: Резерв: (нет) -> 12"});
}

}  // namespace
}  // namespace kvt::stndiff
