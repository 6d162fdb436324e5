// A column added to the extension table's list, and nothing else: the
// record, the parameter file, the editor's grid and the comparison all carry
// it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/al_edit.h"
#include "tables/param_file.h"

namespace kvt::stndiff {
namespace {

using stnprog::AlTbl;
using stnprog::Extension;
using stnprog::ExtensionColumn;
using stnprog::Tables;

// The added column's field, kept beside the records it belongs to.
std::map<const Extension*, int16_t>& Spare() {
  static std::map<const Extension*, int16_t> values;
  return values;
}

// A setting in the unused mask bit 3 (file column 6), after the trunk-line
// bans in the grid, held by the files of version 11 on.
const ExtensionColumn kSpare = {.Field = {.GetValue = [](const Extension& e) { return Spare()[&e]; },
                                          .SetValue = [](Extension& e, int16_t v) { Spare()[&e] = v; }},
                                .Record = {.Form = ExtensionColumn::RecordForm::MaskBit, .Byte = 0, .Place = 3},
                                .File = {.Form = ExtensionColumn::FileForm::Flag,
                                         .Column = 6,
                                         .Carried = &stnprog::Version::HasElevenSettings,
                                         .OfFileVersion = true},
                                .Grid = {.Header = " Резерв"_cp, .Toggle = true}};

const std::vector<ExtensionColumn>& WithSpare() {
  static const std::vector<ExtensionColumn> columns = [] {
    std::vector<ExtensionColumn> c(stnprog::ExtensionColumns().begin(), stnprog::ExtensionColumns().end());
    for (auto at = c.begin(); at != c.end(); ++at)
      if (at->Grid.Form == ExtensionColumn::Cell::Priority) {
        c.insert(at, kSpare);
        break;
      }
    return c;
  }();
  return columns;
}

stnprog::StationEnv Env(const char* version) {
  stnprog::StationEnv e;
  e.Version = version;
  e.VerNum = stnprog::VersionValue(e.Version);
  e.VerMajor = static_cast<int>(e.VerNum);
  return e;
}

TEST(AddedExtensionColumn, TheRecordCarriesIt) {
  Spare().clear();
  AlTbl a, b;
  a.Columns = b.Columns = WithSpare();
  Spare()[&a.Rec[1]] = 1;
  const stnprog::Bytes record = a.Encode(1, 12.2);
  ASSERT_GT(record.size(), 4u);
  EXPECT_EQ(record[0], 0x08);
  b.Decode(1, record.data(), static_cast<int>(record.size()));
  EXPECT_EQ(Spare()[&b.Rec[1]], 1);
  EXPECT_EQ(Spare()[&b.Rec[0]], 0);
}

// The settings line holds it from version 11 on, and the file reads it back.
TEST(AddedExtensionColumn, TheFileCarriesIt) {
  for (const char* version : {"10.0", "12.2"}) {
    SCOPED_TRACE(version);
    Spare().clear();
    Tables t;
    t.al.Columns = WithSpare();
    Spare()[&t.al.Rec[2]] = 1;
    const bool held = std::string(version) != "10.0";
    std::string section;
    t.al.PutFile(section, Env(version));
    EXPECT_NE(section.find(held ? "\r\n22 00010000 " : "\r\n22 00000000 "), std::string::npos) << section;

    std::string text = stnprog::RenderParamFile(t, Env(version));
    Tables back;
    back.al.Columns = WithSpare();
    stnprog::StationEnv env;
    std::FILE* f = fmemopen(text.data(), text.size(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(stnprog::ReadParams(f, back, env, [] { return true; }).Code, 0);
    std::fclose(f);
    EXPECT_EQ(Spare()[&back.al.Rec[2]], held ? 1 : 0);
    EXPECT_EQ(Spare()[&back.al.Rec[1]], 0);
  }
}

// The grid shows the column's row with the extension's value, and the space
// bar on it reaches the field.
TEST(AddedExtensionColumn, TheGridShowsAndEditsIt) {
  Spare().clear();
  stnprog::EditorRig rig;
  AlTbl& al = rig.tables->al;
  al.Columns = WithSpare();
  Spare()[&al.Rec[0]] = 1;
  for (int r = 0; r < 20; ++r) rig.h.PushKey(textwin::key::kDown);
  rig.h.PushSnapshot();
  rig.h.PushKeys({textwin::key::kRight, textwin::key::kSpace});
  rig.Keep();
  stnprog::EditExtensions(al, rig.env, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  const textwin::CellScreen& s = rig.Shot(0);
  EXPECT_TRUE(stnprog::Shows(s, "║ Резерв                               │1 │  │"));
  EXPECT_EQ(Spare()[&al.Rec[0]], 1);
  EXPECT_EQ(Spare()[&al.Rec[1]], 1);
}

// Named by its row's text, compared only where both files hold it.
TEST(AddedExtensionColumn, TheComparisonNamesIt) {
  Spare().clear();
  Side a, b, old;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  ReadGolden("10.2", old);
  a.T->al.Columns = b.T->al.Columns = old.T->al.Columns = WithSpare();
  Spare()[&b.T->al.Rec[3]] = 1;
  EXPECT_EQ(Between(a, b), std::vector<std::string>{"Установки АЛ: 23: Резерв: 0 -> 1"});
  const std::size_t before = Between(old, a).size();
  EXPECT_EQ(Between(old, b).size(), before) << "a file of version 10 does not hold it";
}

}  // namespace
}  // namespace kvt::stndiff
