// The settings editor's run in-process on the headless screen: start-up with
// /w and /i:, the menu, and what reaches the file; and the program without a
// terminal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "kvtcfg/settings_menu.h"
#include "kvtcfg/startup.h"
#include "kvtcfg_rig.h"

namespace kvt::kvtcfg_test {
namespace {

using kvt::testing::AttrLegend;
using kvt::testing::RegionIs;

bool Start(Rig& rig, std::vector<std::string> args) {
  args.insert(args.begin(), "kvt_cfg");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return kvtcfg::StartKvtCfg(rig.k, static_cast<int>(args.size()), argv.data());
}

// The run after start-up as the exit routine ends it, without ending the process.
bool MenuAndSave(Rig& rig) { return kvtcfg::RunSettingsMenu(rig.k) && kvtcfg::SaveSettings(rig.k); }

ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(StartUp, ScreenModeFromTheFileElseFromW) {
  struct Case {
    const char* name;
    const char* line3;  // null: no settings file
    bool optW;
    bool mono;
  } cases[] = {
      {"/w, no file", nullptr, true, true},
      {"/w, file in colour", "0", true, false},
      {"file in black and white", "1", false, true},
      {"no file", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.line3) Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{3, c.line3}}));
    ASSERT_TRUE(Start(rig, c.optW ? std::vector<std::string>{"/w"} : std::vector<std::string>{}));
    EXPECT_EQ(rig.colors.BoxBlue.Border, c.mono ? 0x07 : 0x1F);
    EXPECT_EQ(rig.colors.MenuCyan.Hot, c.mono ? 0x0F : 0x39);
    EXPECT_EQ(tw::CurrentScreen().At(0, 0).attr, c.mono ? 0x07 : 0x1F);  // the main frame
  }
}

TEST(StartUp, DrawsTheMainFrameAndForgetsCommandLineErrors) {
  Rig rig;
  ASSERT_TRUE(Start(rig, {"/?", "/x", "/n:9"}));
  EXPECT_EQ(rig.err.Code, 0);
  EXPECT_STREQ(rig.err.Place, "");
  EXPECT_EQ(rig.err.InWindow, 1);
  const tw::CellScreen& s = tw::CurrentScreen();
  EXPECT_EQ(s.At(0, 0).ch, 0xC9);  // double border
  EXPECT_EQ(s.At(23, 79).ch, 0xBC);
  EXPECT_EQ(text::ToUtf8(s.Text(0, 57, 22)), " KVT_CFG  версия 1.5 ═");
  EXPECT_TRUE(Shows(s, "Изменение конфигурации программ"));
  EXPECT_EQ(s.Text(24, 0, 80), std::string(80, ' '));  // the last row stays free
}

std::vector<std::string> MenuText(const char* billingItem) {
  return {"┌───  Установки: ───┐", "│                   │",
          "│       Общие       │", std::string("│    ") + billingItem + "    │",
          "│       Выход       │", "│                   │",
          "└───────────────────┘"};
}

// The menu over the main frame, the bar on "Выход"; without the billing
// program its item cannot be reached by the bar or its quick key.
TEST(SettingsMenu, BillingOnlyWithTheBillingProgram) {
  for (bool billing : {true, false}) {
    SCOPED_TRACE(billing ? "with the billing program" : "without");
    Rig rig(billing);
    ASSERT_TRUE(Start(rig, {}));
    rig.screen.PushSnapshot();
    rig.screen.PushKey(key::kUp);
    rig.screen.PushSnapshot();
    rig.screen.PushKey(key::kDown);
    rig.screen.PushText("Т"_cp);
    rig.screen.PushSnapshot();
    if (billing) rig.screen.PushKeys({key::kEsc, key::kEsc});  // the form, its question
    rig.screen.PushKey(key::kEsc);
    EXPECT_TRUE(MenuAndSave(rig));
    const auto& shots = rig.screen.Snapshots();
    ASSERT_EQ(shots.size(), 3u);
    // B border, W inside, H quick key, N not selectable, R the bar.
    const AttrLegend legend{{'B', 0x3F}, {'W', 0x31}, {'H', 0x39}, {'N', 0x37}, {'R', 0x1F}};
    EXPECT_TRUE(RegionIs(shots[0], 9, 29, MenuText("Тарификации"),
                         {"BBBB" + std::string(13, 'W') + "BBBB", "B" + std::string(19, 'W') + "B",
                          "BWWWWWWWHWWWWWWWWWWWB", billing ? "BWWWWHWWWWWWWWWWWWWWB" : "BWWNNNNNNNNNNNNNNNWWB",
                          "BWW" + std::string(15, 'R') + "WWB", "B" + std::string(19, 'W') + "B", std::string(21, 'B')},
                         legend));
    EXPECT_EQ(shots[1].At(billing ? 12 : 11, 32).attr, 0x1F) << "Up goes to the item above that can be chosen";
    EXPECT_EQ(Shows(shots[2], "[ Установки тарификации ]"), billing);
    EXPECT_EQ(rig.screen.Pending(), 0u);
    EXPECT_FALSE(rig.cfg.Changed);
  }
}

// Leaving a form by Esc and " Нет ", then the menu by Esc: the file is not
// written at all.
TEST(SettingsMenu, EscAndNoLeaveTheFileUntouched) {
  Rig rig;
  const std::string path = rig.dir / "baza/Tables.cfg";
  const std::string file = SettingsFile({{1, "3 4"}, {25, "FIRM"}});
  Spit(path, file);
  const ino_t inode = Inode(path);
  ASSERT_TRUE(Start(rig, {}));
  rig.screen.PushKeys({key::kUp, key::kUp, key::kEnter});  // "Общие"
  rig.screen.PushText("2");
  rig.screen.PushKeys({key::kEsc, key::kRight, key::kEnter});  // " Нет "
  rig.screen.PushKeys({key::kDown, key::kEnter});              // the bar stayed on "Общие"
  rig.screen.PushText("7");
  rig.screen.PushKeys({key::kEsc, key::kRight, key::kEnter, key::kEsc});
  EXPECT_TRUE(MenuAndSave(rig));
  EXPECT_EQ(rig.screen.Pending(), 0u);
  EXPECT_EQ(Slurp(path), file);
  EXPECT_EQ(Inode(path), inode);
}

// "Общие" completed without an edit: every line that form did not show, and
// every text it showed but nobody edited, goes back as the file held it,
// however long (a line 12 of 126 characters, a print device and a firm name
// longer than their fields, a value of three decimals). The file has no "%"
// line but more after line 29, which stays too.
TEST(SettingsMenu, LinesNobodyEditedGoBackAsTheyWere) {
  Rig rig;
  const std::string path = rig.dir / "baza/Tables.cfg";
  std::string file = SettingsFile({{2, "D:\\DATA\\" + std::string(30, 'A') + ".DAT"},
                                   {12, std::string(126, '7')},
                                   {15, "12.345"},
                                   {24, "/dev/usb/lp0"},
                                   {25, std::string(48, 'F')}});
  file = file.substr(0, file.rfind("%\r\n")) + "after line 29\r\n";
  Spit(path, file);
  ASSERT_TRUE(Start(rig, {}));
  rig.screen.PushKeys({key::kUp, key::kUp, key::kEnter, key::kF10, key::kEsc});  // "Общие", F10, leave
  EXPECT_TRUE(MenuAndSave(rig));
  EXPECT_EQ(rig.screen.Pending(), 0u);
  EXPECT_EQ(Slurp(path), file);
}

// A completed form reaches the file, also after Esc in the menu; /i: names a
// file that does not exist yet, which is then created.
TEST(SettingsMenu, ACompletedFormIsSavedIntoTheFileOfI) {
  Rig rig;
  ASSERT_TRUE(Start(rig, {"/i:baza\\Other.cfg"}));
  rig.screen.PushKeys({key::kUp, key::kUp, key::kEnter});
  rig.screen.PushText("4");
  rig.screen.PushKeys({key::kF10, key::kEsc});
  EXPECT_TRUE(MenuAndSave(rig));
  EXPECT_EQ(rig.screen.Pending(), 0u);
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "baza/Tables.cfg"));
  EXPECT_EQ(Slurp(rig.dir / "baza/Other.cfg"), SettingsFile({{1, "4  "},  // the fields not edited keep their lines
                                                             {25, std::string(40, ' ')},
                                                             {26, " 0.0"}}));
}

// A save that fails keeps the old file and becomes the error the exit routine shows.
TEST(SettingsMenu, AFailedSaveKeepsTheOldFileAndIsReported) {
  Rig rig;
  const std::string path = rig.dir / "baza/Tables.cfg";
  const std::string file = SettingsFile({{24, "PRN"}});
  Spit(path, file);
  ASSERT_TRUE(Start(rig, {}));
  rig.screen.PushKeys({key::kUp, key::kUp, key::kEnter, key::kF10, key::kEsc});
  ASSERT_TRUE(kvtcfg::RunSettingsMenu(rig.k));
  ASSERT_TRUE(rig.cfg.Changed);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = kvtcfg::SaveSettings(rig.k);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Slurp(path), file);
  EXPECT_EQ(rig.err.Code, common::ERR_FILE_WRITE);
  rig.err.ComposeMsg();
  EXPECT_EQ(text::ToUtf8(rig.err.Msg), "Kvt_cfg -- Ошибка записи в файл baza\\Tables.cfg");
}

TEST(Program, WithoutATerminalEndsWithTheScreenError) {
  kvt::testing::TempDir dir;
  kvt::testing::RunOptions o;
  o.cwd = dir.path;
  o.timeoutMs = 10000;
  const kvt::testing::RunResult r = kvt::testing::Run(kvt::testing::Bin("kvt_cfg"), {}, o);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, "\nKvt_cfg -- DOS error \n");
  EXPECT_FALSE(std::filesystem::exists(dir / "baza"));
}

}  // namespace
}  // namespace kvt::kvtcfg_test
