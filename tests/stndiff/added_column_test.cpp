// A column added to the trunk-line table's list, and nothing else: the
// record, the parameter file, the editor's grid and the comparison all carry
// it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/sl_edit.h"
#include "support/temp_dir.h"
#include "tables/param_file.h"

namespace kvt::stndiff {
namespace {

using stnprog::SlTbl;
using stnprog::Tables;
using stnprog::TrunkColumn;
using stnprog::TrunkLine;

// The added column's field, kept beside the rows it belongs to.
std::map<const TrunkLine*, int16_t>& Spare() {
  static std::map<const TrunkLine*, int16_t> values;
  return values;
}

// A flag in bit 5 of the record and column 7 of the file line, before the
// dial buffer in the grid, carried from version 11 on.
const TrunkColumn kSpare = {
    .Field = {.GetValue = [](const TrunkLine& l) { return Spare()[&l]; },
              .SetValue = [](TrunkLine& l, int16_t v) { Spare()[&l] = v; }},
    .Record = {.Form = stnprog::RecordForm::Bit, .Byte = 0, .Place = 5},
    .File = {.Form = stnprog::FileForm::Flag, .Column = 7, .MinLine = 14},
    .Grid = {.Header = " 16+ ", .Number = true, .Toggle = true, .Check = stnprog::CellCheck::Flag},
    .Carried = &stnprog::Version::HasLongTrunkRecord,
    .Label = "Резерв"_cp};

const std::vector<TrunkColumn>& WithSpare() {
  static const std::vector<TrunkColumn> columns = [] {
    std::vector<TrunkColumn> c(stnprog::TrunkColumns().begin(), stnprog::TrunkColumns().end());
    c.insert(c.end() - 1, kSpare);
    return c;
  }();
  return columns;
}

stnprog::StationEnv Env122() {
  stnprog::StationEnv e;
  e.Version = "12.2";
  e.VerNum = stnprog::VersionValue(e.Version);
  e.VerMajor = 12;
  e.Trunks = 6;
  e.Extensions = 32;
  return e;
}

TEST(AddedColumn, TheRecordCarriesIt) {
  Spare().clear();
  SlTbl a, b;
  a.Columns = b.Columns = WithSpare();
  Spare()[&a.Line[1]] = 1;
  const stnprog::Bytes record = a.Encode(1, 12.2);
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record[0], 0x20);
  EXPECT_EQ(a.Encode(1, 10.5), stnprog::Bytes{0}) << "a version that does not carry it";
  b.Decode(1, record.data(), static_cast<int>(record.size()), 12.2);
  EXPECT_EQ(Spare()[&b.Line[1]], 1);
}

TEST(AddedColumn, TheFileCarriesIt) {
  Spare().clear();
  Tables t;
  t.sl.Columns = WithSpare();
  Spare()[&t.sl.Line[2]] = 1;
  std::string section;
  t.sl.PutFile(section, Env122());
  EXPECT_NE(section.find("2 00000100 8 1         "), std::string::npos) << section;

  std::string text = stnprog::RenderParamFile(t, Env122());
  Tables back;
  back.sl.Columns = WithSpare();
  stnprog::StationEnv env;
  std::FILE* f = fmemopen(text.data(), text.size(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(stnprog::ReadParams(f, back, env, [] { return true; }).Code, 0);
  std::fclose(f);
  EXPECT_EQ(Spare()[&back.sl.Line[2]], 1);
  EXPECT_EQ(Spare()[&back.sl.Line[1]], 0);
}

// The grid shows the column's header and the row's flag, and the space bar
// on it reaches the field.
TEST(AddedColumn, TheGridShowsAndEditsIt) {
  Spare().clear();
  testing::TempDir dir;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  std::filesystem::create_directory("BAZA");
  {
    stnprog::EditorRig rig;
    rig.Version("12.2");
    SlTbl& sl = rig.tables->sl;
    sl.Columns = WithSpare();
    Spare()[&sl.Line[0]] = 1;
    rig.h.PushSnapshot();
    rig.h.PushKeys({textwin::key::kDown});
    for (int k = 0; k < 7; ++k) rig.h.PushKeys({textwin::key::kRight});
    rig.h.PushKeys({textwin::key::kSpace});
    rig.Keep();
    stnprog::EditTrunkLines(sl, rig.env, rig.colors);
    ASSERT_EQ(rig.h.Snapshots().size(), 1u);
    const textwin::CellScreen& s = rig.Shot(0);
    EXPECT_NE(s.Text(14).find(" 16+ "), std::string::npos) << s.Text(14);
    EXPECT_NE(s.Text(16).find(" 1 │  1  │"_cp), std::string::npos) << s.Text(16);
    EXPECT_EQ(Spare()[&sl.Line[1]], 1);
  }
  std::filesystem::current_path(old);
}

TEST(AddedColumn, TheComparisonNamesIt) {
  Spare().clear();
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  a.T->sl.Columns = b.T->sl.Columns = WithSpare();
  Spare()[&b.T->sl.Line[3]] = 1;
  EXPECT_EQ(Between(a, b), std::vector<std::string>{"Параметры СЛ: 04+: Резерв: 0 -> 1"});
}

}  // namespace
}  // namespace kvt::stndiff
