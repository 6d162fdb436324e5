// Dialog mode (/d): without a terminal everything is reported on the console
// and nothing waits; in a real terminal (tmux) the error box, the status
// window and the download window appear as drawn by the toolkit.
#include <gtest/gtest.h>

#include "e2e_rig.h"
#include "support/dbf_reader.h"
#include "support/tmux_checks.h"

namespace kvt::e2e {
namespace {

using testing::ExpectColors;
using testing::PaneCell;
using testing::TmuxSession;

TEST(DialogWithoutTerminal, ReportsOnTheConsoleAndNeverWaits) {
  TempDir dir;
  RunResult r = Serv(dir.path, dir / "none", {"/d", "/n:0"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("STNSERV /n:x [/?]"), std::string::npos) << r.out;
  r = Serv(dir.path, dir / "none", {"/d", "/n:1"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "\nStnserv -- Ошибка COM : статус\n");

  Exchange x(dir.path, {"--speed", "19200", "--records", "40", "--clock", "2011-11-11 11:11:00"});
  ASSERT_TRUE(x.Started());
  const long start = testing::NowMsec();
  r = Serv(dir.path, x.Slave(), {"/d", "/a", "/b:3"}, 10000);
  EXPECT_LT(testing::NowMsec() - start, 5000);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\nStnserv -- Korvalis Р38  Версия ПО:12.2  АТС   11-11-2011  11:11:00\n");
  EXPECT_EQ(CrLfLines(Slurp(dir / "kvt_dat.txt")).size(), 40u);
  x.Stop();
  EXPECT_TRUE(x.Kept().empty());
}

// stnserv in a pane of 80 by 25 in the directory, COM1 on the given device.
std::unique_ptr<TmuxSession> InTerminal(const TempDir& dir, const std::string& com1, const std::string& args) {
  TmuxSession::Options o;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = com1;
  return std::make_unique<TmuxSession>("'" + Bin("stnserv") + "' " + args, o);
}

// A bad command line in dialog mode (/d, or /e): the error box, white and
// yellow on red, holds the message (not the usage text) and under it the
// reason until a key is pressed.
void ExpectCommandLineErrorBox(const std::string& args) {
  TempDir dir;
  auto t = InTerminal(dir, dir / "none", args);
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("[ Error ]")) << t->Text();
  const std::string message = "│ Stnserv -- Ошибка в командной строке /n ";
  const std::vector<std::string> lines = t->Lines();
  int row = -1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(message) != std::string::npos) row = static_cast<int>(i);
  ASSERT_GE(row, 1) << t->Text();
  EXPECT_NE(lines[row + 1].find("│ неверный аргумент /n:0: /n:x, где x - от 1 до 4 │"), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("STNSERV /n:x"), std::string::npos);
  const std::size_t col = lines[row].find("│");
  const std::vector<std::vector<PaneCell>> cells = t->Cells();
  ExpectColors(cells[row - 1][col], 15, 1, "border");
  ExpectColors(cells[row][col + 2], 11, 1, "text");
  EXPECT_EQ(t->WaitExit(700), -1) << "it waits for a key";
  t->SendKeys({"Space"});
  EXPECT_EQ(t->WaitExit(), 3);
}

TEST(DialogInTerminal, CommandLineErrorBox) {
  REQUIRE_TMUX();
  for (const char* dialog : {"/d", "/E"}) {
    SCOPED_TRACE(dialog);
    ExpectCommandLineErrorBox(std::string(dialog) + " /n:0");
  }
}

// /d /a: the status window over the top three rows, bright white on
// magenta, with the status line centred; it stays until a key is pressed.
TEST(DialogInTerminal, StatusWindowWaitsForAKey) {
  REQUIRE_TMUX();
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200", "--clock", "2011-11-11 11:11:00"});
  ASSERT_TRUE(x.Started());
  auto t = InTerminal(dir, x.Slave(), "/d /a");
  ASSERT_TRUE(t->Started()) << t->Error();
  const std::string line = "Korvalis Р38  Версия ПО:12.2  АТС   11-11-2011  11:11:00";
  ASSERT_TRUE(t->WaitFor(line, 8000)) << t->Text();
  const std::vector<std::string> lines = t->Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("╔", 0), 0u) << lines[0];  // box type 1: double lines
  EXPECT_EQ(lines[2].rfind("╚", 0), 0u) << lines[2];
  const std::size_t at = lines[1].find(line);
  ASSERT_NE(at, std::string::npos);
  // Centred on the 78 inner columns (the line is 56 characters; the border ║ is 3 bytes).
  EXPECT_EQ(at - 3, 1 + (78 - 56) / 2 - 1) << lines[1];
  const std::vector<std::vector<PaneCell>> cells = t->Cells();
  ExpectColors(cells[0][0], 15, 5, "border");
  ExpectColors(cells[1][5], 15, 5, "inside");
  ExpectColors(cells[1][40], 15, 5, "text");
  ExpectColors(cells[2][79], 15, 5, "corner");
  EXPECT_EQ(t->WaitExit(1000), -1) << "it waits for a key";
  t->SendKeys({"Enter"});
  EXPECT_EQ(t->WaitExit(), 0);
}

// A station name of the longest length (19) with a factory number: the line
// would be 80 wide; the window shows it with the name cut to fit, never the
// toolkit's "No error" in an error box.
TEST(DialogInTerminal, LongStationNameStillShowsTheStatusLine) {
  REQUIRE_TMUX();
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200", "--model", "2", "--flags", "0x03", "--factory", "42", "--name",
                        "Узел связи Северный", "--clock", "2011-11-11 11:11:00"});
  ASSERT_TRUE(x.Started());
  auto t = InTerminal(dir, x.Slave(), "/d /a");
  ASSERT_TRUE(t->Started()) << t->Error();
  const std::string line = "Korvalis Узел связи Северн  зав.N 00042  Версия ПО:12.2   11-11-2011  11:11:00";
  ASSERT_TRUE(t->WaitFor(line, 8000)) << t->Text();
  EXPECT_EQ(t->Text().find("Error"), std::string::npos) << t->Text();
  EXPECT_EQ(t->Lines()[1].find("║Korvalis"), 0u) << t->Lines()[1];  // all 78 columns taken
  t->SendKeys({"Enter"});
  EXPECT_EQ(t->WaitExit(), 0) << t->AllText();
}

// /d /t: the status line after setting the clock stays for about 1.6 s and
// the run goes on by itself.
TEST(DialogInTerminal, StatusAfterClockGoesOnByItself) {
  REQUIRE_TMUX();
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200"});
  ASSERT_TRUE(x.Started());
  auto t = InTerminal(dir, x.Slave(), "/d /t");
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("Korvalis Р38", 8000)) << t->Text();
  const long shown = testing::NowMsec();
  EXPECT_EQ(t->WaitExit(6000), 0);
  const long took = testing::NowMsec() - shown;
  EXPECT_GT(took, 1000);
  EXPECT_LT(took, 4000);
}

// /d /b:1: the download window with its progress bar while the records come
// in; the database holds them all afterwards.
TEST(DialogInTerminal, DownloadWindow) {
  REQUIRE_TMUX();
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  Exchange x(dir.path, {"--speed", "9600", "--records", "150"});
  ASSERT_TRUE(x.Started());
  auto t = InTerminal(dir, x.Slave(), "/d /s:9600 /b:1");
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("[ Идет загрузка данных ]", 8000)) << t->Text();
  EXPECT_TRUE(t->WaitFor("█", 3000)) << t->Text();
  EXPECT_EQ(t->WaitExit(20000), 0);
  EXPECT_EQ(testing::ReadWithDbfread(dir / "baza/ats.dbf").HeaderRecords, 150);
  x.Stop();
  EXPECT_TRUE(x.Kept().empty());
}

// A dialog download ended by SIGTERM from another shell: the window goes, the
// terminal comes back, and the line on what was stored before the signal is
// written after the screen has closed; the run ends as killed by the signal.
TEST(DialogInTerminal, DownloadEndedBySignalTellsWhatItStored) {
  REQUIRE_TMUX();
  TempDir dir;
  Exchange x(dir.path, {"--speed", "9600", "--records", "400"});
  ASSERT_TRUE(x.Started());
  const std::string pidFile = dir / "stnserv.pid";
  TmuxSession::Options o;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = x.Slave();
  auto t = std::make_unique<TmuxSession>(
      "sh -c 'echo $$ > \"$0\"; exec \"$1\" /d /s:9600 /b:3' '" + pidFile + "' '" + Bin("stnserv") + "'", o);
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("█", 8000)) << t->Text();
  const pid_t pid = std::stoi(Slurp(pidFile));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(t->WaitExit(10000), 128 + SIGTERM);
  const std::string all = t->AllText();
  EXPECT_NE(all.find("Stnserv: загрузка прервана сигналом SIGTERM: до этого"), std::string::npos) << all;
  EXPECT_EQ(all.find("[ Идет загрузка данных ]"), std::string::npos) << all;
  x.Stop();
  EXPECT_FALSE(x.Kept().empty());
}

// The error box of dialog mode holds the reason under the message: what the
// program told about the failure, and the line's reason of a line error.
TEST(DialogInTerminal, ErrorBoxHoldsTheReason) {
  REQUIRE_TMUX();
  struct Case {
    const char* Program;
    const char* Args;
    bool Line;  // COM1 on a virtual exchange, else on a device that is not there
    const char* Message;
    const char* Reason;
    int Status;
  } cases[] = {
      {"stnserv", "/d /n:1 /s:19200 /b:1", true, "Stnserv -- Ошибка открытия базы baza\\ats.dbf",
       "база baza\\ats.dbf не найдена; создайте её: mkcalldb baza/ats.dbf", 41},
      {"stnserv", "/d /n:1 /a", false, "Stnserv -- Ошибка COM : статус", "No such file or directory", 4},
      {"stnprog", "/d /n:1 /o:out.dat", false, "AskNomPort -- Ошибка COM : статус", "No such file or directory", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + c.Args);
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200", "--records", "3"});
    ASSERT_TRUE(x.Started());
    TmuxSession::Options o;
    o.cwd = dir.path;
    o.env["KVT_COM1"] = c.Line ? x.Slave() : dir / "none";
    TmuxSession t("'" + Bin(c.Program) + "' " + c.Args, o);
    ASSERT_TRUE(t.Started()) << t.Error();
    ASSERT_TRUE(t.WaitFor("[ Error ]", 8000)) << t.Text();
    const std::vector<std::string> lines = t.Lines();
    int row = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(c.Message) != std::string::npos) row = static_cast<int>(i);
    ASSERT_GE(row, 1) << t.Text();
    bool reasonBelow = false;
    for (std::size_t i = static_cast<std::size_t>(row) + 1; i < lines.size() && lines[i].find("│") != std::string::npos;
         ++i)
      reasonBelow = reasonBelow || lines[i].find(c.Reason) != std::string::npos;
    EXPECT_TRUE(reasonBelow) << t.Text();
    t.SendKeys({"Space"});
    EXPECT_EQ(t.WaitExit(), c.Status);
  }
}

}  // namespace
}  // namespace kvt::e2e
