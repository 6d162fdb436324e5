// A column added to the timer table's list, and nothing else: the values'
// record, the parameter file, the editor's grid and the comparison all carry
// it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/vr_edit.h"
#include "tables/param_file.h"

namespace kvt::stndiff {
namespace {

using stnprog::Tables;
using stnprog::Timer;
using stnprog::TimerColumn;
using stnprog::VrTbl;

// The added column's field, kept beside the rows it belongs to.
std::map<const Timer*, int16_t>& Spare() {
  static std::map<const Timer*, int16_t> values;
  return values;
}

// A flag in the top bit of the values' slot, which the durations give up;
// after the steps in the file line, after the defaults in the grid; carried
// from version 11 on.
const TimerColumn kSpare = {
    .Field = {.GetValue = [](const Timer& t) { return Spare()[&t]; },
              .SetValue = [](Timer& t, int16_t v) { Spare()[&t] = v; }},
    .Record = {.Form = stnprog::TimerRecordForm::Bits, .Request = link::protocol::kTimerValues, .Shift = 15, .Bits = 1},
    .File = {.Form = stnprog::TimerFileForm::Number, .Column = 16, .Width = 1, .Lead = " "},
    .Grid = {.Header = "Ре-;зерв"_cp, .Width = 2, .Number = true, .Editable = true},
    .Carried = &stnprog::Version::HasElevenSettings,
    .Label = "Резерв"_cp};

const std::vector<TimerColumn>& WithSpare() {
  static const std::vector<TimerColumn> columns = [] {
    std::vector<TimerColumn> c(stnprog::TimerColumns().begin(), stnprog::TimerColumns().end());
    for (TimerColumn& k : c)
      if (k.Record.Form == stnprog::TimerRecordForm::Steps) k.Record.Bits = 15;
    c.insert(c.begin() + 4, kSpare);  // after the defaults
    return c;
  }();
  return columns;
}

TEST(AddedTimerColumn, TheValuesRecordCarriesIt) {
  Spare().clear();
  VrTbl a, b;
  a.Columns = b.Columns = WithSpare();
  Spare()[&a.Row[2]] = 1;
  a.Row[2].Value = 3;  // T14, steps of 40 quarter seconds
  const stnprog::Bytes record = a.EncodeValues(12.2);
  const int slot = 2 * VrTbl::SlotOf(2);
  EXPECT_EQ(record[slot] | record[slot + 1] << 8, 0x8000 | 3 * 40 * 2);
  const stnprog::Bytes older = a.EncodeValues(10.5);
  EXPECT_EQ(older[slot] | older[slot + 1] << 8, 3 * 40 * 2) << "a version that does not carry it";
  b.DecodeValues(record.data(), static_cast<int>(record.size()), 12.2);
  EXPECT_EQ(Spare()[&b.Row[2]], 1);
  EXPECT_EQ(b.Row[2].Value, 3) << "the steps without the flag's bit";
  EXPECT_EQ(Spare()[&b.Row[3]], 0);
}

TEST(AddedTimerColumn, TheFileCarriesIt) {
  Spare().clear();
  Tables t;
  t.vr.Columns = WithSpare();
  Spare()[&t.vr.Row[0]] = 1;
  std::string section;
  t.vr.PutFile(section, stnprog::StationEnv());
  EXPECT_NE(section.find("T12 00:10:00 02 1 -  Время между цифрами при наборе\r\n"_cp), std::string::npos) << section;

  std::string text = stnprog::RenderParamFile(t, stnprog::StationEnv());
  Tables back;
  back.vr.Columns = WithSpare();
  stnprog::StationEnv env;
  std::FILE* f = fmemopen(text.data(), text.size(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(stnprog::ReadParams(f, back, env, [] { return true; }).Code, 0);
  std::fclose(f);
  EXPECT_EQ(Spare()[&back.vr.Row[0]], 1);
  EXPECT_EQ(Spare()[&back.vr.Row[1]], 0);
  EXPECT_EQ(back.vr.Row[0].Value, 2);
}

// The grid shows the column's header and the rows' flags, and a flag typed
// into it reaches the field.
TEST(AddedTimerColumn, TheGridShowsAndEditsIt) {
  Spare().clear();
  stnprog::EditorRig rig;
  VrTbl& vr = rig.tables->vr;
  vr.Columns = WithSpare();
  Spare()[&vr.Row[0]] = 1;
  rig.h.PushSnapshot();
  rig.h.PushKeys({textwin::key::kDown, textwin::key::kRight, '1', textwin::key::kEnter});
  rig.Keep();
  stnprog::EditTimers(vr, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  const textwin::CellScreen& s = rig.Shot(0);
  EXPECT_NE(s.Text(5).find("Ре-"_cp), std::string::npos) << s.Text(5);
  EXPECT_NE(s.Text(8).find("│   2 │  1 │ Время"_cp), std::string::npos) << s.Text(8);
  EXPECT_EQ(Spare()[&vr.Row[1]], 1);
  EXPECT_EQ(vr.Row[1].Value, 5);
}

TEST(AddedTimerColumn, TheComparisonNamesIt) {
  Spare().clear();
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  a.T->vr.Columns = b.T->vr.Columns = WithSpare();
  Spare()[&b.T->vr.Row[3]] = 1;
  EXPECT_EQ(Between(a, b),
            std::vector<std::string>{"Временные параметры: T15 Время набора первых 2 цифр по СЛ: Резерв: 0 -> 1"});
}

// The comparison names a row by the columns the list marks as naming it, so
// a row text marked there joins the name.
TEST(AddedTimerColumn, TheListNamesTheRows) {
  std::vector<TimerColumn> columns(stnprog::TimerColumns().begin(), stnprog::TimerColumns().end());
  for (TimerColumn& c : columns)
    if (c.Field.RowText == &VrTbl::UnitText) c.NamesRow = true;
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  a.T->vr.Columns = b.T->vr.Columns = columns;
  b.T->vr.Row[3].Value = 7;
  EXPECT_EQ(Between(a, b),
            std::vector<std::string>{"Временные параметры: T15 10 сек Время набора первых 2 цифр по СЛ: 6 -> 7"});
}

}  // namespace
}  // namespace kvt::stndiff
