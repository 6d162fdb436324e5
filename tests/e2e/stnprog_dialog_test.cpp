// stnprog in dialog mode in a real terminal (tmux) against stnsim: the port
// prompt, the input choice, the menu and its sub-menu, the programming
// question with its repeat after a refused write, the file prompt and the
// backup of the tables as read.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "e2e_rig.h"
#include "support/tmux_session.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

std::unique_ptr<TmuxSession> InTerminal(const TempDir& dir, const std::string& com1, const std::string& args) {
  TmuxSession::Options o;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = com1;
  return std::make_unique<TmuxSession>("'" + Bin("stnprog") + "' " + args, o);
}

std::string Golden122() { return Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat"); }

int Count(const Strings& requests, const std::string& code) {
  return static_cast<int>(std::count(requests.begin(), requests.end(), code));
}

std::vector<fs::path> Backups(const std::string& dir) {
  std::vector<fs::path> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("KVT_ATS_", 0) == 0) out.push_back(e.path());
  return out;
}

// From the menu after the tables were read to the answer " Да " to the
// programming question.
void ProgramFromTheMenu(TmuxSession& t) {
  ASSERT_TRUE(t.WaitFor(" Коррекция  таблиц ", 15000)) << t.Text();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Программировать станцию:")) << t.Text();
  t.SendKeys({"Enter"});  // " Да "
}

TEST(StnprogDialog, PortPromptEscapedWorksWithTheDefaultsAndSavesThem) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  auto t = InTerminal(dir, dir / "none", "/d /o:out.dat");
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("Программирование ЦЭК Р20/Р38")) << t->Text();
  ASSERT_TRUE(t->WaitFor("Введите номер порта:")) << t->Text();
  t->SendKeys({"Escape"});
  ASSERT_TRUE(t->WaitFor(" Коррекция  таблиц ")) << t->Text();
  t->SendText("ы");  // Выход
  ASSERT_TRUE(t->WaitFor("Имя файла хранения параметров :")) << t->Text();
  EXPECT_NE(t->Text().find("out.dat"), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("Программировать станцию:"), std::string::npos);
  t->SendKeys({"Enter"});
  EXPECT_EQ(t->WaitExit(5000), 0) << t->Text();
  const std::string saved = Slurp(dir / "OUT.DAT");
  EXPECT_NE(saved.find("\r\n06 032 0 01 12.2\r\n"), std::string::npos);
  EXPECT_NE(saved.find(text::FromUtf8("\r\nT27 05:00:00 10 - ")), std::string::npos);  // the built-in default
}

// The port typed at the prompt is the one identified; with a file as well
// the input is asked for.
TEST(StnprogDialog, InputChoiceAskedWithPortAndFileEscapeEnds) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  Spit(dir / "IN.DAT", Golden122());
  Exchange x(dir.path, {"--speed", "19200"});
  ASSERT_TRUE(x.Started());
  auto t = InTerminal(dir, x.Slave(), "/d /i:in");
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("Введите номер порта:")) << t->Text();
  t->SendText("1");
  t->SendKeys({"Enter"});
  ASSERT_TRUE(t->WaitFor("Имя файла параметров :")) << t->Text();
  t->SendKeys({"Enter"});
  ASSERT_TRUE(t->WaitFor("Данные вводить:")) << t->Text();
  EXPECT_NE(t->Text().find("Из станции    Из файла"), std::string::npos) << t->Text();
  t->SendKeys({"Escape"});
  EXPECT_EQ(t->WaitExit(5000), 0) << t->Text();
  x.Stop();
  EXPECT_EQ(Count(x.Requests(), "01"), 1);
  EXPECT_EQ(Count(x.Requests(), "08"), 0);
}

TEST(StnprogDialog, SubMenuItemsFollowTrunkLinesAndIntercom) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  const struct {
    Strings options;
    const char* opens;    // quick keys of items that open their table
    const char* refuses;  // quick keys of items that cannot be chosen
  } cases[] = {
      {{"--trunks", "4", "--flags", "1"}, "4Д", "56"},
      {{"--trunks", "6"}, "56", "Д"},
  };
  const std::map<std::string, std::string> titles = {{"4", "[ Наведение СЛ4  ]"},
                                                     {"5", "[ Наведение СЛ5  ]"},
                                                     {"6", "[ Наведение СЛ6  ]"},
                                                     {"Д", "[ Наведение Домофона ]"}};
  for (const auto& c : cases) {
    TempDir dir;
    Strings options = {"--speed", "19200"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    Exchange x(dir.path, options);
    ASSERT_TRUE(x.Started());
    auto t = InTerminal(dir, x.Slave(), "/d /n:1");
    ASSERT_TRUE(t->Started()) << t->Error();
    ASSERT_TRUE(t->WaitFor(" Коррекция  таблиц ", 15000)) << t->Text();
    t->SendText("Н");
    ASSERT_TRUE(t->WaitFor(" Наведение ")) << t->Text();
    t->SendText(c.refuses);
    EXPECT_FALSE(t->WaitFor("[ Наведение ", 700)) << c.refuses;
    const std::string opens = c.opens;
    for (std::size_t i = 0; i < opens.size();) {
      const std::size_t len = static_cast<unsigned char>(opens[i]) < 0x80 ? 1 : 2;
      const std::string title = titles.at(opens.substr(i, len));
      t->SendText(opens.substr(i, len));
      EXPECT_TRUE(t->WaitFor(title)) << title << t->Text();
      t->SendKeys({"Escape"});  // nothing changed: the table closes at once
      EXPECT_TRUE(t->WaitGone(title)) << t->Text();
      i += len;
    }
    t->SendKeys({"Escape"});
    ASSERT_TRUE(t->WaitGone(" Наведение ")) << t->Text();
    t->SendKeys({"Escape"});
    ASSERT_TRUE(t->WaitFor("Программировать станцию:")) << t->Text();
    t->SendKeys({"Escape"});
    EXPECT_EQ(t->WaitExit(5000), 0) << t->Text();
    x.Stop();
    EXPECT_EQ(Count(x.Requests(), "89"), 0);  // " Нет " by Esc: nothing written
  }
}

TEST(StnprogDialog, RefusedWriteOffersTheRepeatAndTheBackupHoldsTheTablesAsRead) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  fs::create_directory(dir / "baza");
  Exchange x(dir.path, {"--speed", "19200", "--flags", "1", "--fault", "nonempty:A3"});
  ASSERT_TRUE(x.Started());
  auto t = InTerminal(dir, x.Slave(), "/d /n:1");
  ASSERT_TRUE(t->Started()) << t->Error();
  ProgramFromTheMenu(*t);
  ASSERT_TRUE(t->WaitFor("При выводе обнаружены ошибки:", 15000)) << t->Text();
  const std::string screen = t->Text();
  EXPECT_NE(screen.find("Выгрузка таблиц"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Повторить вывод"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Закончить работу"), std::string::npos) << screen;
  t->SendKeys({"Enter"});  // " Повторить вывод ": the fault was on the first write only
  EXPECT_EQ(t->WaitExit(15000), 0) << t->Text();
  x.Stop();
  const Strings r = x.Requests();
  EXPECT_EQ(Count(r, "89"), 2);
  EXPECT_EQ(Count(r, "A3"), 2);
  EXPECT_EQ(Count(r, "8F"), 2);  // all six tables written again
  const std::vector<fs::path> backups = Backups(dir / "baza");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(Slurp(backups[0].string()), Golden122());
}

// The backup only helps: without a folder for it the user is told why and
// the exchange is programmed all the same; a folder whose name leaves no
// room for a short name gets the backup under its whole name.
TEST(StnprogDialog, ABackupThatCannotBeMadeNeverStopsTheProgramming) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  const std::string longFolder = "a_folder_of_twenty_two";
  const struct {
    const char* what;
    std::string folder;  // made before the run; empty: none
    std::string args;
    std::string box;  // the box that tells the backup was not made; empty: none
  } cases[] = {
      {"no folder", "", "/d /n:1", "Копия таблиц не сохранена: нет папки"},
      {"long folder", longFolder, "/d /n:1 '/o:" + longFolder + "\\kvt.dat'", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (!c.folder.empty()) fs::create_directory(dir / c.folder);
    Exchange x(dir.path, {"--speed", "19200", "--flags", "1"});
    ASSERT_TRUE(x.Started());
    auto t = InTerminal(dir, x.Slave(), c.args);
    ASSERT_TRUE(t->Started()) << t->Error();
    ProgramFromTheMenu(*t);
    if (!c.box.empty()) {
      ASSERT_TRUE(t->WaitFor(c.box, 15000)) << c.what << t->Text();
      t->SendKeys({"Enter"});
    }
    if (!c.folder.empty()) {
      ASSERT_TRUE(t->WaitFor("Имя файла хранения параметров :", 15000)) << c.what << t->Text();
      t->SendKeys({"Enter"});
    }
    EXPECT_EQ(t->WaitExit(15000), 0) << c.what << t->Text();
    const std::string told = t->AllText();
    x.Stop();
    for (const char* code : {"89", "8A", "9D", "96", "BF", "8F"})
      EXPECT_EQ(Count(x.Requests(), code), 1) << c.what << code;
    if (c.folder.empty()) {
      EXPECT_NE(told.find("BAZA\\KVT_ATS_"), std::string::npos) << told;
      EXPECT_NE(told.find("копия таблиц станции не сохранена; станция программируется без неё"), std::string::npos)
          << told;
    } else {
      std::vector<fs::path> made;
      for (const auto& e : fs::directory_iterator(dir / c.folder))
        if (e.path().filename().string().rfind("kvt_", 0) == 0) made.push_back(e.path());
      ASSERT_EQ(made.size(), 1u) << c.what;
      EXPECT_EQ(made[0].filename().string().size(), std::string("kvt_20240131_235959.dat").size());
      EXPECT_EQ(Slurp(made[0].string()), Golden122());
    }
  }
}

// The menu says where its tables came from; edits that would be lost at the
// end (not programmed, no /o) are offered for a parameter file, and a run
// that changed nothing is not asked.
TEST(StnprogDialog, EditsThatWouldBeLostAreOfferedForAFile) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  {
    SCOPED_TRACE("port prompt escaped, a timer edited");
    TempDir dir;
    fs::create_directory(dir / "baza");
    auto t = InTerminal(dir, dir / "none", "/d");
    ASSERT_TRUE(t->Started()) << t->Error();
    ASSERT_TRUE(t->WaitFor("Введите номер порта:")) << t->Text();
    t->SendKeys({"Escape"});
    ASSERT_TRUE(t->WaitFor(" Коррекция  таблиц ")) << t->Text();
    EXPECT_TRUE(t->WaitFor("Таблицы по умолчанию: не прочитаны ни из станции, ни из файла")) << t->Text();
    t->SendText("В");
    ASSERT_TRUE(t->WaitFor("[ Временные параметры  ]")) << t->Text();
    ASSERT_TRUE(t->WaitCursor(8, 15)) << t->Text();
    t->SendText("7 ");
    t->SendKeys({"Enter"});
    ASSERT_TRUE(t->WaitFor("T12 │     7   │")) << t->Text();
    t->SendKeys({"C-w"});
    ASSERT_TRUE(t->WaitGone("[ Временные параметры  ]")) << t->Text();
    t->SendText("ы");
    ASSERT_TRUE(t->WaitFor("Таблицы изменены. Сохранить их в файле:")) << t->Text();
    t->SendKeys({"Enter"});  // " Да "
    ASSERT_TRUE(t->WaitFor("Имя файла хранения параметров :")) << t->Text();
    t->SendKeys({"Enter"});
    EXPECT_EQ(t->WaitExit(5000), 0) << t->Text();
    EXPECT_NE(Slurp(dir / "baza/KVT_ATS.DAT").find(text::FromUtf8("\r\nT12 00:10:00 07 -")), std::string::npos);
  }
  {
    SCOPED_TRACE("read from the exchange, nothing changed, not programmed");
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200"});
    ASSERT_TRUE(x.Started());
    auto t = InTerminal(dir, x.Slave(), "/d /n:1");
    ASSERT_TRUE(t->Started()) << t->Error();
    ASSERT_TRUE(t->WaitFor(" Коррекция  таблиц ", 15000)) << t->Text();
    EXPECT_TRUE(t->WaitFor("Таблицы прочитаны из станции")) << t->Text();
    t->SendText("ы");
    ASSERT_TRUE(t->WaitFor("Программировать станцию:")) << t->Text();
    t->SendKeys({"Escape"});
    EXPECT_EQ(t->WaitExit(5000), 0) << t->Text();
    EXPECT_EQ(t->AllText().find("Сохранить их в файле"), std::string::npos);
  }
}

// The process a pane's shell runs (its child), 0 when there is none.
pid_t ChildOf(pid_t parent) {
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::atoi(e.path().filename().c_str()));
  }
  return 0;
}

// A dialog run ended by a signal while it programs the exchange (the
// terminal closed, or SIGTERM) still writes the lines it kept while the
// screen was up, the backup's name among them, and then how far the
// programming got.
TEST(StnprogDialog, SignalWhileProgrammingWritesTheKeptLines) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  for (const bool closeTerminal : {true, false}) {
    SCOPED_TRACE(closeTerminal ? "terminal closed" : "SIGTERM");
    TempDir dir;
    fs::create_directory(dir / "baza");
    Exchange x(dir.path, {"--speed", "19200", "--flags", "1", "--fault", "silence:A2:1:0"});
    ASSERT_TRUE(x.Started());
    auto t = InTerminal(dir, x.Slave(), "/d /n:1 2>err.txt");
    ASSERT_TRUE(t->Started()) << t->Error();
    ProgramFromTheMenu(*t);
    ASSERT_TRUE(x.WaitForRequest());
    const long deadline = testing::NowMsec() + 15000;
    auto sent = [&x] {
      const Strings r = x.Requests();
      return std::find(r.begin(), r.end(), "A2") != r.end();
    };
    while (!sent() && testing::NowMsec() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(sent()) << t->Text();
    if (closeTerminal) {
      t.reset();
    } else {
      std::string pane;
      ASSERT_EQ(t->Tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}, &pane), 0);
      const pid_t prog = ChildOf(static_cast<pid_t>(std::atoi(pane.c_str())));
      ASSERT_GT(prog, 0);
      kill(prog, SIGTERM);
      EXPECT_EQ(t->WaitExit(15000), 128 + SIGTERM) << t->Text();
    }
    const std::string last = "повторите программирование\n";
    std::string err;
    for (const long end = testing::NowMsec() + 15000; testing::NowMsec() < end;) {
      err = Slurp(dir / "err.txt");
      if (err.size() >= last.size() && err.compare(err.size() - last.size(), last.size(), last) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(err.find("Stnprog: станция опознана: модель 1"), std::string::npos) << err;
    EXPECT_NE(err.find("Stnprog: таблицы прочитаны из станции: все шесть\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Stnprog: таблицы станции до программирования сохранены в файле BAZA\\KVT_ATS_"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("; записаны частично: параметры АЛ (записей отправлено: 3, принято станцией: 2); не "
                       "записаны: внешние номера; повторите программирование\n"),
              std::string::npos)
        << err;
  }
}

}  // namespace
}  // namespace kvt::e2e
