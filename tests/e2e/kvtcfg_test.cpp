// The settings editor in a real terminal (tmux): both forms and the station
// table edited with the keyboard and the mouse, the file written byte for
// byte as expected, and the service program then working by the settings it
// finds there.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "e2e_rig.h"
#include "settings_file.h"
#include "support/tmux_session.h"

namespace kvt::e2e {
namespace {

using testing::TmuxSession;

std::unique_ptr<TmuxSession> Editor(const TempDir& dir) {
  TmuxSession::Options o;
  o.cwd = dir.path;
  return std::make_unique<TmuxSession>("'" + Bin("kvt_cfg") + "'", o);
}

void Keys(TmuxSession& t, const Strings& keys) {
  for (const std::string& k : keys) ASSERT_TRUE(t.SendKeys({k}));
}

// One key to a pick list that is open, then the list closes on Enter.
void Pick(TmuxSession& t, const std::string& entry, int downs) {
  ASSERT_TRUE(t.WaitFor(entry)) << t.Text();
  for (int i = 0; i < downs; ++i) Keys(t, {"Down"});
  Keys(t, {"Enter"});
  ASSERT_TRUE(t.WaitGone(entry)) << t.Text();
}

TEST(KvtCfgInTerminal, EditsBothFormsAndTheServiceProgramTakesTheSettings) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  Spit(dir / "baza/STNBILL.exe", "");
  Spit(dir / "baza/Tables.cfg", CfgFile(kOneStationSettings));

  // Without the extra check the missing database stops the download before
  // the first record; the same happens at the first record with it.
  Exchange x(dir.path, {"--records", "3"});
  ASSERT_TRUE(x.Started());
  EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1", "/b:1"}).status, 41);

  auto t = Editor(dir);
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("Установки:")) << t->Text();

  Keys(*t, {"Up", "Up", "Enter"});
  ASSERT_TRUE(t->WaitFor("[ Общие установки ]")) << t->Text();
  ASSERT_TRUE(t->SendText("2"));
  Keys(*t, {"Tab", "Tab"});  // the interrupt, then leaving it: the pick list
  ASSERT_TRUE(t->WaitFor("IRQ4 для всех COM")) << t->Text();
  Keys(*t, {"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(t->WaitGone("IRQ4 для всех COM")) << t->Text();
  ASSERT_TRUE(t->SendText("c:\\ats\\p2.dat"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText("n"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText("y"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText("1"));
  Keys(*t, {"F10"});
  ASSERT_TRUE(t->WaitGone("[ Общие установки ]")) << t->Text();

  Keys(*t, {"Down", "Enter"});
  ASSERT_TRUE(t->WaitFor("[ Установки тарификации ]")) << t->Text();
  // Three stations: the table opens under the count field, from (6, 48),
  // its first station on row 10, type cells at column 60, sortings at 71.
  ASSERT_TRUE(t->SendText("3"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->WaitFor("сортиров")) << t->Text();
  ASSERT_TRUE(t->WaitCursor(10, 60)) << t->Text();
  Keys(*t, {"Down"});
  ASSERT_TRUE(t->WaitCursor(11, 60)) << t->Text();
  Keys(*t, {"Enter"});
  Pick(*t, "│ C     │", 1);  // type B
  Keys(*t, {"Right"});
  ASSERT_TRUE(t->WaitCursor(11, 71)) << t->Text();
  Keys(*t, {"Enter"});
  Pick(*t, "P - по программным номерам", 1);  // so a small b
  ASSERT_TRUE(t->Click(12, 60));              // the third station's type: the cursor goes there
  ASSERT_TRUE(t->WaitCursor(12, 60)) << t->Text();
  ASSERT_TRUE(t->Click(12, 60));  // and a click on the current cell edits it
  Pick(*t, "│ C     │", 2);
  Keys(*t, {"Escape"});
  ASSERT_TRUE(t->WaitFor("Таблица была изменена :")) << t->Text();
  Keys(*t, {"Enter"});  // "Сохранить изменения"
  ASSERT_TRUE(t->WaitGone("сортиров")) << t->Text();
  ASSERT_TRUE(t->SendText("PRN"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText("ООО Ромашка"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText("150"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->WaitFor("Налог от 0 до 99.9%")) << t->Text();
  Keys(*t, {"Enter"});
  ASSERT_TRUE(t->WaitFor("****")) << t->Text();
  Keys(*t, {"Home"});
  ASSERT_TRUE(t->SendText("18.5"));
  Keys(*t, {"Tab"});
  for (const char* answer : {"n", "y", "y", "n", "n", "y"}) {  // incoming, city, delete, hide, Russian, stop
    ASSERT_TRUE(t->SendText(answer));
    Keys(*t, {"Tab"});
  }
  ASSERT_TRUE(t->SendText("1.5"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText("2"));
  Keys(*t, {"Tab"});
  ASSERT_TRUE(t->SendText(".5"));
  Keys(*t, {"Escape"});
  ASSERT_TRUE(t->WaitFor("Сохранить данные:")) << t->Text();
  Keys(*t, {"Enter"});  // " Да "
  ASSERT_TRUE(t->WaitGone("[ Установки тарификации ]")) << t->Text();
  Keys(*t, {"Escape"});
  EXPECT_EQ(t->WaitExit(10000), 0);

  Strings after = kOneStationSettings;
  after[0] = "2 4";
  after[1] = "C:\\ATS\\P2.DAT" + std::string(27, ' ');  // fields keep their blanks
  after[2] = "0";
  after[3] = "1";
  after[4] = "3  AbC";
  after[5] = "0";  // outgoing city calls counted: stored as "not counted" = 0
  after[6] = "0";
  after[7] = "1";  // incoming calls not counted
  after[8] = "1";
  after[20] = "1.50";
  after[21] = "2.00";
  after[22] = "0.50";
  after[23] = "PRN ";
  after[24] = "ООО Ромашка" + std::string(29, ' ');
  after[25] = "18.5";
  after[26] = "0";
  after[27] = "1";
  after[28] = "1";
  EXPECT_EQ(Slurp(dir / "baza/Tables.cfg"), CfgFile(after));

  // The extra check now opens the database at each record: the first one fails.
  EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1", "/b:1"}).status, 44);
  x.Stop();
}

}  // namespace
}  // namespace kvt::e2e
