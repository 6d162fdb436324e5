// Windows in terminals smaller than 80 x 25: stnserv's and the extension
// settings editor's with its phonebook fit 80 x 24; a window that does not fit
// gives the notice of the size it needs, and Ctrl-C there ends the run as
// SIGINT does.
#include <gtest/gtest.h>

#include "e2e_rig.h"
#include "support/dbf_reader.h"
#include "support/tmux_checks.h"

namespace kvt::e2e {
namespace {

using testing::TmuxSession;

// stnserv in a pane of the given size in the directory, COM1 on the device.
// The shell catches SIGINT, so it goes on to write the exit status.
std::unique_ptr<TmuxSession> InPane(const TempDir& dir, const std::string& com1, const std::string& args, int cols,
                                    int rows) {
  TmuxSession::Options o;
  o.cwd = dir.path;
  o.cols = cols;
  o.rows = rows;
  o.env["KVT_COM1"] = com1;
  return std::make_unique<TmuxSession>("trap true INT; '" + Bin("stnserv") + "' " + args, o);
}

TEST(SmallTerminal, StatusAndDownloadWindowsShowIn80By24) {
  REQUIRE_TMUX();
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  Exchange x(dir.path, {"--speed", "9600", "--records", "60", "--clock", "2011-11-11 11:11:00"});
  ASSERT_TRUE(x.Started());
  {
    auto t = InPane(dir, x.Slave(), "/d /a", 80, 24);
    ASSERT_TRUE(t->Started()) << t->Error();
    ASSERT_TRUE(t->WaitFor("Korvalis Р38  Версия ПО:12.2", 8000)) << t->Text();
    EXPECT_EQ(t->Text().find("too small"), std::string::npos) << t->Text();
    t->SendKeys({"Enter"});
    EXPECT_EQ(t->WaitExit(), 0);
  }
  {
    auto t = InPane(dir, x.Slave(), "/d /s:9600 /b:1", 80, 24);
    ASSERT_TRUE(t->Started()) << t->Error();
    ASSERT_TRUE(t->WaitFor("[ Идет загрузка данных ]", 8000)) << t->Text();
    EXPECT_EQ(t->Text().find("too small"), std::string::npos) << t->Text();
    EXPECT_EQ(t->WaitExit(20000), 0);
  }
  EXPECT_EQ(kvt::testing::ReadWithDbfread(dir / "baza/ats.dbf").HeaderRecords, 60);
}

// The settings grid fills the 24 rows; the phonebook opened from its last row
// and its shadow stay above the 80 x 25 screen's last row.
TEST(SmallTerminal, ExtensionSettingsAndAPhonebookShowIn80By24) {
  REQUIRE_TMUX();
  TmuxSession::Options o;
  o.rows = 24;
  TmuxSession t("'" + Bin("editor_try") + "' extensions", o);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("[ Установки АЛ ]")) << t.Text();
  EXPECT_EQ(t.Text().find("too small"), std::string::npos) << t.Text();
  t.SendKeys({"C-PageDown"});
  ASSERT_TRUE(t.WaitFor("Редакция личной записной книжки")) << t.Text();
  for (int i = 0; i < 20; ++i) t.SendKeys({"Down"});  // to the last row: the phonebook
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("[ Записная книжка АЛ20 ]")) << t.Text();
  const std::vector<std::string> rows = t.Lines();
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_NE(rows[22].find("╚══════════════════════════════╝"), std::string::npos) << t.Text();
  EXPECT_EQ(rows[23].rfind("╚═◄", 0), 0u) << t.Text();  // the grid's own bottom border
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitGone("[ Записная книжка АЛ20 ]")) << t.Text();
  t.SendKeys({"C-w"});  // opening a phonebook counts as a change of its row
  EXPECT_EQ(t.WaitExit(), 0) << t.Text();
}

TEST(SmallTerminal, AWindowThatCannotFitAsksForTheSizeAndCtrlCEndsTheRun) {
  REQUIRE_TMUX();
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200"});
  ASSERT_TRUE(x.Started());
  auto t = InPane(dir, x.Slave(), "/d /a", 60, 24);  // the status window is 80 columns wide
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("At least 80 x 3 needed", 8000)) << t->Text();
  EXPECT_NE(t->Text().find("Ctrl-C"), std::string::npos) << t->Text();
  t->SendKeys({"Enter"});  // no key but Esc reaches the hidden window
  EXPECT_EQ(t->WaitExit(500), -1);
  t->SendKeys({"C-c"});
  EXPECT_EQ(t->WaitExit(), 130) << t->AllText();
  EXPECT_EQ(t->Text().find("too small"), std::string::npos) << "the screen is given back\n" << t->Text();
}

}  // namespace
}  // namespace kvt::e2e
