// Both settings forms on the headless screen: what they show, and how they
// end (F10, Esc with the save question).
#include <gtest/gtest.h>

#include "common/cfg_lines.h"
#include "kvtcfg/billing_form.h"
#include "kvtcfg/general_form.h"
#include "kvtcfg_rig.h"

namespace kvt::kvtcfg_test {
namespace {

using kvt::testing::AttrLegend;
using kvt::testing::RegionIs;

// The count is in characters, not bytes: "─" takes three bytes in UTF-8, so std::string(n, ch)
// could not build the run. A count of zero or less gives an empty string.
std::string Repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Adds one border column on each side, so a row of 70 columns becomes 72, the width the attribute
// rows of the same region are built with.
std::string Inner(const std::string& row) { return "│" + row + "│"; }

TEST(GeneralForm, ShowsItsFieldsLabelsAndLegend) {
  Rig rig;
  Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{1, "3 4"}, {2, "C:\\ATS\\P1.DAT"}, {3, "0"}, {4, "3"}, {29, "1"}}));
  rig.Load();
  // Queued before the run, because the form has control until it ends and its window is gone by
  // then.
  rig.screen.PushSnapshot();
  kvtcfg::RunGeneralForm(rig.k);
  // An ASSERT, since the next line takes element 0 and must not run on an empty list.
  ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
  const tw::CellScreen& s = rig.screen.Snapshots()[0];
  // Width inside the border. With both borders the window takes 72 columns, 4 to 75 of the screen.
  const int w = 70;
  // Text columns count from inside the border and attribute columns from the border itself, so the
  // two differ by one: the port value at text column 28 has its "F" at attribute column 29. A
  // label moved in one list has to move in the other too.
  EXPECT_TRUE(
      RegionIs(s, 7, 4,
               {"┌[ Общие установки ]" + Repeat("─", 51) + "┐", Inner(Row(w, {})),
                Inner(Row(w, {{2, "Номер порта"}, {28, "3"}, {33, "Прерывание"}, {44, "4"}})),
                Inner(Row(w, {{2, "Файл параметров станции"}, {28, "C:\\ATS\\P1.DAT"}})),
                Inner(Row(w, {{2, "Черно-белый режим [y/n]"}, {28, "N"}})),
                Inner(Row(w, {{2, "Дополнительная проверка данных о разговорах [y/n]"}, {57, "Y"}})),
                Inner(Row(w, {{2, "Тип файла данных о разговорах (если нет тарификации)"}, {57, "3"}})),
                Inner(Row(w, {{57, "1 - ATS.DBF"}})), Inner(Row(w, {{57, "2 - текст"}})),
                Inner(Row(w, {{57, "3 - экспорт"}})), "└────[F10-Конец]────[Esc-Выход]" + Repeat("─", 40) + "┘"},
               // B border and labels, W inside and fields, F the field being edited.
               {Attrs(72, 'B', {{1, std::string(19, 'W')}}), Attrs(72, 'W', {{0, "B"}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {3, std::string(11, 'B')}, {29, "F"}, {34, std::string(10, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {3, std::string(23, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {3, std::string(23, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {3, std::string(49, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {3, std::string(52, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {58, std::string(11, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {58, std::string(9, 'B')}, {71, "B"}}),
                Attrs(72, 'W', {{0, "B"}, {58, std::string(11, 'B')}, {71, "B"}}),
                Attrs(72, 'B', {{5, std::string(11, 'W')}, {20, std::string(11, 'W')}})},
               AttrLegend{{'B', 0x5F}, {'W', 0x5E}, {'F', 0x3F}}));
  // The window's eleven rows start at row 7 and end at row 17, so row 18 is the first below it;
  // likewise column 76 is the first to the right of column 75.
  EXPECT_EQ(s.At(18, 40).attr, 0x08);  // shadow below
  EXPECT_EQ(s.At(12, 76).attr, 0x08);  // and right
  EXPECT_EQ(tw::WindowCount(), 0);
}

TEST(BillingForm, ShowsItsFieldsLabelsAndHeading) {
  Rig rig;
  Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{5, "2  Ab"},
                                                  {6, "0"},
                                                  {7, "1"},
                                                  {8, "1"},
                                                  {9, "0"},
                                                  {21, "1.25"},
                                                  {22, "2.00"},
                                                  {23, "3.50"},
                                                  {24, "PRN"},
                                                  {25, "ООО Ромашка"},
                                                  {26, "18.0"},
                                                  {27, "1"},
                                                  {28, "0"}}));
  rig.Load();
  rig.screen.PushSnapshot();
  kvtcfg::RunBillingForm(rig.k);
  ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
  const tw::CellScreen& s = rig.screen.Snapshots()[0];
  const int w = 62;
  // The six questions share these columns: label at 3, answer at 40.
  auto yesNo = [w](const char* label, const char* value) { return Inner(Row(w, {{3, label}, {40, value}})); };
  EXPECT_TRUE(
      RegionIs(s, 3, 8,
               {"┌[ Установки тарификации ]" + Repeat("─", 37) + "┐", Inner(Row(w, {})),
                Inner(Row(w, {{3, "Кол. обслуживаемых станций"}, {36, "2"}})),
                Inner(Row(w, {{3, "Устройство вывода на печать"}, {36, "PRN"}})),
                Inner(Row(w, {{3, "Имя фирмы на счете"}, {22, "ООО Ромашка"}})),
                Inner(Row(w, {{3, "Налог при выписке счета (%)"}, {36, "18.0"}})),
                yesNo("Учитывать входящие разговоры   [y/n]", "N"), yesNo("Учитывать исходящие городские  [y/n]", "Y"),
                yesNo("Удалять разговоры неучтенных   [y/n]", "N"), yesNo("Засекречивать исходящие номера [y/n]", "Y"),
                yesNo("Русский язык для счетов        [y/n]", "Y"), yesNo("Останов при ошибках ввода      [y/n]", "N"),
                Inner(Row(w, {{3, "Коэффициенты организации:"}})),
                Inner(Row(w, {{6, "Для городских     разговоров"}, {37, "1.25"}})),
                Inner(Row(w, {{6, "Для междугородных разговоров"}, {37, "2.00"}})),
                Inner(Row(w, {{6, "Для международных разговоров"}, {37, "3.50"}})), Inner(Row(w, {})),
                "└────[F10-Конец]────[Esc-Выход]" + Repeat("─", 32) + "┘"},
               {Attrs(64, 'B', {{1, std::string(25, 'W')}}), Attrs(64, 'W', {{0, "B"}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(26, 'B')}, {37, "FF"}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(27, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(18, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(27, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(36, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(36, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(36, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(36, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(36, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {4, std::string(36, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {63, "B"}}),  // the heading in the inside attribute
                Attrs(64, 'W', {{0, "B"}, {7, std::string(28, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {7, std::string(28, 'B')}, {63, "B"}}),
                Attrs(64, 'W', {{0, "B"}, {7, std::string(28, 'B')}, {63, "B"}}), Attrs(64, 'W', {{0, "B"}, {63, "B"}}),
                Attrs(64, 'B', {{5, std::string(11, 'W')}, {20, std::string(11, 'W')}})},
               AttrLegend{{'B', 0x5F}, {'W', 0x5E}, {'F', 0x3F}}));
  // Eighteen rows from row 3 end at row 20, so a shadow would fall on row 21.
  EXPECT_NE(s.At(21, 40).attr, 0x08);  // no shadow
  EXPECT_EQ(tw::WindowCount(), 0);
}

// How a form ends: F10 completes, Esc asks, " Да " completes, " Нет " or
// Esc on the question leave every buffer as it was.
TEST(SettingsForms, EndByF10OrByTheSaveQuestion) {
  struct Case {
    const char* name;
    std::vector<uint16_t> after;  // keys after typing "2" into the port field
    // Decides both expectations below: whether Changed is set and which port the buffer holds.
    bool completed;
  } cases[] = {
      {"F10", {key::kF10}, true},
      {"Esc, Да", {key::kEsc, key::kEnter}, true},
      {"Esc, Нет", {key::kEsc, key::kRight, key::kEnter}, false},
      {"Esc, Esc", {key::kEsc, key::kEsc}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Load();
    rig.screen.PushText("2");
    // Enter straight after Esc takes " Да ", the button the question opens on; Right moves to "
    // Нет " first.
    for (uint16_t k : c.after) rig.screen.PushKey(k);
    kvtcfg::RunGeneralForm(rig.k);
    // A key left over would mean the form ended too early, for example on Esc without asking.
    EXPECT_EQ(rig.screen.Pending(), 0u);
    EXPECT_EQ(rig.cfg.Changed, c.completed);
    // The typed digit replaces the first character alone: "1  " becomes "2  ", the separator and
    // the blank interrupt staying as they were.
    EXPECT_EQ(rig.Buf(common::kCfgPortIrq), c.completed ? "2  " : "1  ");
    EXPECT_EQ(tw::WindowCount(), 0);
  }
}

// The question itself: its text and buttons over the form.
TEST(SettingsForms, EscAsksWhetherToSave) {
  Rig rig;
  rig.Load();
  // The order matters: the first Esc opens the question, the snapshot catches it while it is open,
  // and the second Esc closes it together with the form.
  rig.screen.PushKey(key::kEsc);
  rig.screen.PushSnapshot();
  rig.screen.PushKey(key::kEsc);
  kvtcfg::RunBillingForm(rig.k);
  ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
  const tw::CellScreen& s = rig.screen.Snapshots()[0];
  EXPECT_TRUE(Shows(s, "Сохранить данные:"));
  EXPECT_TRUE(Shows(s, " Да    Нет "));
  // Esc on the question counts as a refusal, so nothing is marked for saving.
  EXPECT_FALSE(rig.cfg.Changed);
}

}  // namespace
}  // namespace kvt::kvtcfg_test
