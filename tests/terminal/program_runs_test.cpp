// Every program's main paths in a real terminal of 80 by 24: the run ends
// with the status it should, its last lines say what it did, and the
// terminal is given back as it was (terminal modes, normal screen, cursor
// shown, mouse reports and keypad modes off), whatever the end.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_rig.h"
#include "support/tmux_checks.h"

namespace kvt::e2e {
namespace {

using testing::TmuxSession;

// Waits for a text to show (none: goes on at once) and, where given, for
// another to be gone from the screen, then sends keys.
struct Step {
  std::string WaitFor;
  Strings Keys;
  std::string WaitGone = "";
};

struct Case {
  const char* What;
  const char* Program;
  std::string Args;
  Strings Exchange;  // stnsim's options; {"none"}: COM1 is a device that is not there
  std::vector<Step> Steps;
  int Status;
  std::string Last;  // what the last lines of the terminal hold once it ended
};

const Strings kFive = {"--records", "5"};
const Strings kNoLine = {"none"};

std::vector<Case> Cases() {
  const std::string stored = "загрузка закончена: сохранено записей: 5 в ";
  return {
      {"stnserv status line", "stnserv", "/n:1 /a", kFive, {}, 0, "Версия ПО:12.2"},
      {"stnserv clock", "stnserv", "/n:1 /t", kFive, {}, 0, "Версия ПО:12.2"},
      {"stnserv database", "stnserv", "/n:1 /b:1", kFive, {}, 0, stored + "baza\\ats.dbf"},
      {"stnserv listing", "stnserv", "/n:1 /b:2", kFive, {}, 0, stored + "kvt_dat.txt"},
      {"stnserv import text", "stnserv", "/n:1 /b:3", kFive, {}, 0, stored + "kvt_dat.txt"},
      {"stnserv all at once", "stnserv", "/n:1 /t /a /b:1", kFive, {}, 0, stored + "baza\\ats.dbf"},
      {"stnserv dialog status", "stnserv", "/d /n:1 /a", kFive, {{"Версия ПО:12.2", {"Space"}}}, 0, ""},
      {"stnserv dialog download", "stnserv", "/d /n:1 /b:2", kFive, {}, 0, stored + "kvt_dat.txt"},
      {"stnserv dialog Ctrl-C",
       "stnserv",
       "/d /n:1 /s:9600 /b:3",
       {"--speed", "9600", "--records", "400"},
       {{"██", {"C-c"}}},
       128 + SIGINT,
       "загрузка прервана пользователем: до этого сохранено записей: "},
      {"stnserv dialog error box", "stnserv", "/d /n:0", kFive, {{"[ Error ]", {"Space"}}}, 3, ""},
      {"stnserv no database", "stnserv", "/n:1 /b:1 /o:nodb.dbf", kFive, {}, 41, "Ошибка открытия базы nodb.dbf"},
      {"stnserv no device", "stnserv", "/n:1 /b:2", kNoLine, {}, 4, "порт не открыт: No such file or directory"},
      {"stnserv line lost in the download",
       "stnserv",
       "/n:1 /b:2",
       {"--records", "20", "--fault", "silence:03:3:0", "--fault", "silence:02:2:0"},
       {},
       4,
       "остались ли записи в буфере станции, неизвестно\nCOM1 ("},
      {"stnserv Ctrl-C",
       "stnserv",
       "/n:1 /s:9600 /b:3",
       {"--speed", "9600", "--records", "400"},
       {{"██", {"C-c"}}},
       128 + SIGINT,
       "загрузка прервана пользователем"},
      {"stnprog batch",
       "stnprog",
       "/n:1 /s:19200 /o:out.dat",
       {"--speed", "19200"},
       {},
       0,
       "Сохранение данных в файле out.dat"},
      {"stnprog dialog",
       "stnprog",
       "/d /n:1 /s:19200 /o:out.dat",
       {"--speed", "19200"},
       {{" Коррекция  таблиц ", {"Escape"}},
        {"Программировать станцию:", {"Escape"}},
        {"Имя файла хранения параметров :", {"Enter"}}},
       0,
       ""},
      {"stnprog no device", "stnprog", "/n:1 /o:out.dat", kNoLine, {}, 4, "порт не открыт: No such file or directory"},
      {"kvt_cfg form completed",
       "kvt_cfg",
       "",
       {},
       {{"Установки:", {"Up", "Enter"}}, {"[ Общие установки ]", {"F10"}}, {"", {"Escape"}, "[ Общие установки ]"}},
       0,
       ""},
      {"kvt_cfg Ctrl-C", "kvt_cfg", "", {}, {{"Установки:", {"C-c"}}}, 128 + SIGINT, ""},
      // --help prints the usage and ends with 0, touching no port (COM1 is
      // missing: a program that opened it would end with 4).
      {"stnserv --help", "stnserv", "--help", kNoLine, {}, 0, "  --help   - это сообщение, код завершения 0"},
      {"stnprog --help", "stnprog", "--help", kNoLine, {}, 0, "  --help - это сообщение, код завершения 0"},
      {"kvt_cfg --help", "kvt_cfg", "--help", kNoLine, {}, 0, "Запускайте в папке, где лежит baza"},
      {"stndiff --help", "stndiff", "--help", kNoLine, {}, 0, "4 - связь со станцией"},
      {"mkcalldb --help", "mkcalldb", "--help", kNoLine, {}, 0, "40 - база не создана"},
      {"stnsim --help", "stnsim", "--help", kNoLine, {}, 0, "0x hexadecimal"},
      {"linkprobe --help", "linkprobe", "--help", kNoLine, {}, 0, "никогда не удаляет записи о звонках"},
      {"stncalls --help", "stncalls", "--help", kNoLine, {}, 0, "2 ошибка в командной строке, 3 после /?."},
  };
}

// The last lines of everything the terminal showed, wrapped lines joined and
// blank ones left out.
std::string LastLines(TmuxSession& t, std::size_t count) {
  std::string all;
  t.Tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "main"}, &all);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  std::string out;
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

// The pane's modes a full-screen program switches and must switch back.
std::string PaneModes(TmuxSession& t) {
  std::string out;
  t.Tmux({"display-message", "-p", "-t", "main",
          "screen #{alternate_on} cursor #{cursor_flag} mouse #{mouse_any_flag}#{mouse_button_flag}"
          "#{mouse_standard_flag}#{mouse_all_flag} keypad #{keypad_flag}#{keypad_cursor_flag}"},
         &out);
  return out;
}

// The program in a pane of 80 by 24; the pane's shell notes the terminal's
// modes before and after it (a trap keeps the shell going after Ctrl-C), and
// stays a while after it wrote the status, so that the pane's modes can be
// read from a live pane.
std::unique_ptr<TmuxSession> InTerminal(const TempDir& dir, const Case& c) {
  TmuxSession::Options o;
  o.rows = 24;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = c.Exchange == kNoLine ? dir / "none" : dir / "tty";
  const std::string before = "'" + (dir / "modes.before") + "'", after = "'" + (dir / "modes.after") + "'";
  return std::make_unique<TmuxSession>("trap true INT; trap 'sleep 60' EXIT; stty -g > " + before + "; '" +
                                           Bin(c.Program) + "' " + c.Args + "; s=$?; stty -g > " + after +
                                           "; (exit $s)",
                                       o);
}

void RunCase(const Case& c) {
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  std::unique_ptr<Exchange> x;
  if (!c.Exchange.empty() && c.Exchange != kNoLine) {
    Strings options = {"--link", dir / "tty"};
    options.insert(options.end(), c.Exchange.begin(), c.Exchange.end());
    x = std::make_unique<Exchange>(dir.path, options);
    ASSERT_TRUE(x->Started());
  }
  auto t = InTerminal(dir, c);
  ASSERT_TRUE(t->Started()) << t->Error();
  for (const Step& s : c.Steps) {
    if (!s.WaitFor.empty()) {
      ASSERT_TRUE(t->WaitFor(s.WaitFor, 15000)) << s.WaitFor << "\n" << t->Text();
    }
    if (!s.WaitGone.empty()) {
      ASSERT_TRUE(t->WaitGone(s.WaitGone, 15000)) << s.WaitGone << "\n" << t->Text();
    }
    ASSERT_TRUE(t->SendKeys(s.Keys));
  }
  EXPECT_EQ(t->WaitExit(20000), c.Status) << t->AllText();
  const std::string last = LastLines(*t, 3);
  EXPECT_NE(last.find(c.Last), std::string::npos) << last;
  EXPECT_EQ(last.find("Segmentation"), std::string::npos) << last;
  EXPECT_EQ(PaneModes(*t), "screen 0 cursor 1 mouse 0000 keypad 00\n");
  const std::string before = Slurp(dir / "modes.before");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(Slurp(dir / "modes.after"), before) << "terminal modes";
}

TEST(ProgramRunsInTerminal, EndWithTheirStatusAndGiveTheTerminalBack) {
  REQUIRE_TMUX();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.What);
    RunCase(c);
  }
}

// A terminal the windows cannot be opened on ends the run with 7, and
// standard error says why.
TEST(ProgramRunsInTerminal, TerminalWithoutWindowsIsToldOnStandardError) {
  REQUIRE_TMUX();
  const struct {
    const char* program;
    const char* args;
    const char* env;
    const char* why;
  } cases[] = {
      {"stnprog", "/d", "-u TERM", "Stnprog: окна не открыть: переменная TERM не задана"},
      {"stnprog", "/d", "TERM=dumb", "Stnprog: окна не открыть: терминал dumb (TERM) не показывает окон"},
      {"kvt_cfg", "", "TERM=nosuchterm", "Kvt_cfg: окна не открыть: терминал nosuchterm (TERM) неизвестен"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.env);
    TempDir dir;
    TmuxSession::Options o;
    o.cwd = dir.path;
    // ncurses keeps what it allocated for a terminal it found no description
    // of: a sanitizer build's leak check would end the run with its failure.
    o.env["ASAN_OPTIONS"] = AsanOptionsWithoutLeakCheck();
    TmuxSession t(std::string("env ") + c.env + " '" + Bin(c.program) + "' " + c.args + " 2>err.txt", o);
    ASSERT_TRUE(t.Started()) << t.Error();
    EXPECT_EQ(t.WaitExit(10000), 7) << t.AllText();
    EXPECT_NE(Slurp(dir / "err.txt").find(c.why), std::string::npos) << Slurp(dir / "err.txt");
  }
}

}  // namespace
}  // namespace kvt::e2e
