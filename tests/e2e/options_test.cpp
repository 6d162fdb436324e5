// The options of stnserv's usage text in console mode, run as from cron (no
// terminal): exit codes, what the console shows, what went over the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

const char kUsageLines[] =
    "STNSERV /n:x [/?] [/a] [/b:x] [/d] [/o:x...x] [/r:x] [/q:x] [/t] [/w]\n"
    "  /?       - это сообщение\n"
    "  /a       - вывод статуса станции\n"
    "  /b:x     - вывод данных о разговорах (х - вид выходного файла)\n"
    "             х=1 - вывод в файл структуры ATS.DBF\n"
    "             х=2 - вывод в файл структуры программы OTCHET\n"
    "             х=3 - вывод в файл структуры импорта баз данных\n"
    "  /d       - диалоговый режим\n"
    "  /n:x     - номер порта\n"
    "  /o:x...x - имя выходного файла\n"
    "  /q:x - номер прерывания COM; разрешены значения:\n"
    "                                  0 - работа без прерывания\n"
    "                                  3 - IRQ3 по всем COM\n"
    "                                  4 - IRQ4 по всем COM\n"
    "  /r:x     - макс. количество повторов посылок при обмене\n"
    "  /t       - установка времени в станции\n"
    "  /w       - включение черно-белого режима\n";

// An empty line, the banner with name and version, the usage lines.
void ExpectUsage(const std::string& out) {
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], '\n');
  const std::size_t bannerEnd = out.find('\n', 1);
  ASSERT_NE(bannerEnd, std::string::npos);
  const std::string banner = out.substr(1, bannerEnd - 1);
  EXPECT_NE(banner.find("STNSERV"), std::string::npos) << banner;
  EXPECT_NE(banner.find("2.9"), std::string::npos) << banner;
  EXPECT_EQ(out.substr(bannerEnd + 1), kUsageLines);
}

// The status line's clock text of the PC's time now (as the exchange shows
// it after /t: seconds cut to the 6-second unit), without the seconds.
std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d-%m-%Y  %H:%M", &tm);
  return text;
}

// Command lines refused before the port is touched: code 3, the usage text,
// and on standard error one line that names the wrong argument (nothing when
// the usage text was asked for).
TEST(Options, CommandLineErrorsShowTheUsage) {
  struct Case {
    Strings Args;
    const char* Named;
  } cases[] = {
      {{}, "ни одного аргумента"},
      {{"/?"}, ""},
      {{"-?"}, ""},
      {{"/n:0"}, "/n:0"},
      {{"/n:5"}, "/n:5"},
      {{"/b:4"}, "/b:4"},
      {{"/b:0"}, "/b:0"},
      {{"/q:5"}, "/q:5"},
      {{"/r:0"}, "/r:0"},
      {{"/r:6"}, "/r:6"},
      {{"/s:1234"}, "/s:1234"},
      {{"n:1"}, "n:1"},
      {{"/n:1", "b:1"}, "b:1"},
      {{"/n:0", "/b:1"}, "/n:0"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.Args) shown += a + " ";
    SCOPED_TRACE("stnserv " + shown);
    const RunResult r = Serv(dir.path, dir / "no-such-port", c.Args);
    EXPECT_EQ(r.status, 3);
    ExpectUsage(r.out);
    if (*c.Named) {
      EXPECT_EQ(r.err.rfind("Stnserv: ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(c.Named), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// A device that cannot be opened: code 4 with ": статус", and a line on
// standard error that names the device and the reason.
TEST(Options, MissingDevice) {
  TempDir dir;
  const long start = testing::NowMsec();
  const RunResult r = Serv(dir.path, dir / "ttyUSB9", {"/n:1", "/a", "/b:3"});
  EXPECT_LT(testing::NowMsec() - start, 5000);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "\nStnserv -- Ошибка COM : статус\n");
  EXPECT_EQ(r.err, "COM1 (" + (dir / "ttyUSB9") + "): порт не открыт: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "kvt_dat.txt"));
}

// /n picks the port (COM2 is KVT_COM2); without /n the port is COM1.
TEST(Options, PortNumber) {
  TempDir dir;
  Exchange x(dir.path, {});
  ASSERT_TRUE(x.Started());
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", dir / "none"}, {"KVT_COM2", x.Slave()}};
  RunResult r = testing::Run(Bin("stnserv"), {"/n:2"}, o);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  r = testing::Run(Bin("stnserv"), {"/n:1"}, o);
  EXPECT_EQ(r.status, 4);
  o.env = {{"KVT_COM1", x.Slave()}};
  r = testing::Run(Bin("stnserv"), {"/w", "/x", "/q:0", "-Q:3"}, o);
  EXPECT_EQ(r.status, 0) << "no /n: COM1; /w, /q and an unknown /x change nothing here\n" << r.out;
  EXPECT_EQ(r.out, "");
  x.Stop();
  // Three runs that reached the exchange identified it once each.
  const Strings requests = x.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "01"), 2);
}

// While one run downloads, another on the same port fails as with a missing
// port and says why; the download goes on undisturbed.
TEST(Options, BusyPort) {
  TempDir dir;
  Exchange x(dir.path, {"--speed", "9600", "--records", "150"});
  ASSERT_TRUE(x.Started());
  testing::Child download;
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", x.Slave()}};
  ASSERT_TRUE(download.Start(Bin("stnserv"), {"/n:1", "/s:9600", "/b:3"}, o));
  ASSERT_TRUE(x.WaitForRequest()) << "the download holds the port";
  const RunResult second = Serv(dir.path, x.Slave(), {"/n:1", "/a"});
  EXPECT_EQ(second.status, 4);
  EXPECT_EQ(second.out, "\nStnserv -- Ошибка COM : статус\n");
  EXPECT_EQ(second.err, "COM1 (" + x.Slave() + "): порт занят другой программой, его держит процесс " +
                            std::to_string(download.Pid()) + " (stnserv)\n");
  EXPECT_EQ(download.Wait(20000), 0) << download.Out();
  x.Stop();
  EXPECT_TRUE(x.Kept().empty());
  EXPECT_EQ(CrLfLines(Slurp(dir / "kvt_dat.txt")).size(), 150u);
  const Strings requests = x.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "01"), 1);
}

// The lock file terminal programs take for a serial device (LCK..pts_N for
// /dev/pts/N, the PID in ten characters): a live holder keeps stnserv off
// the line and is named; the lock of a process that is gone is taken over,
// held while the run talks and removed at its end.
TEST(Options, LockFileOfTheSerialDevice) {
  TempDir dir;
  Exchange x(dir.path, {});
  ASSERT_TRUE(x.Started());
  const std::string locks = dir / "lock";
  ASSERT_TRUE(std::filesystem::create_directory(locks));
  const std::string device = std::filesystem::canonical(x.Slave()).string();
  ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
  const std::string lockFile = locks + "/LCK..pts_" + device.substr(9);
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", x.Slave()}, {"KVT_LOCK_DIR", locks}, {"LANG", "C.UTF-8"}};

  testing::Child holder;
  ASSERT_TRUE(holder.Start("/bin/sleep", {"30"}));
  for (int i = 0; i < 500 && Slurp("/proc/" + std::to_string(holder.Pid()) + "/comm") != "sleep\n"; ++i) usleep(10000);
  char pid[16];
  std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(holder.Pid()));
  testing::Spit(lockFile, pid);
  RunResult r = testing::Run(Bin("stnserv"), {"/n:1", "/a"}, o);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "\nStnserv -- Ошибка COM : статус\n");
  EXPECT_EQ(r.err, "COM1 (" + x.Slave() + "): порт занят другой программой, его держит процесс " +
                       std::to_string(holder.Pid()) + " (sleep)\n");
  EXPECT_EQ(Slurp(lockFile), pid);

  holder.Kill();  // the lock is stale now
  std::string during;
  testing::Child serv;
  ASSERT_TRUE(serv.Start(Bin("stnserv"), {"/n:1", "/s:9600", "/b:3"}, o));
  for (int i = 0; i < 500 && (during.empty() || during == pid); ++i, usleep(10000)) during = Slurp(lockFile);
  char servPid[16];
  std::snprintf(servPid, sizeof servPid, "%10d\n", static_cast<int>(serv.Pid()));
  EXPECT_EQ(serv.Wait(20000), 0) << serv.Err();
  EXPECT_EQ(during, servPid);
  EXPECT_FALSE(std::filesystem::exists(lockFile));
  x.Stop();
  const Strings requests = x.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "01"), 1);  // the refused run never spoke
}

// Request codes as logged, a probe at a speed the exchange does not run at
// with that speed ("00@2400").
Strings RequestsWithSpeeds(const Exchange& x) {
  Strings out;
  for (const std::string& line : CrLfLines(Slurp(x.Log()))) {
    std::istringstream in(line);
    std::string seconds, code, note;
    in >> seconds >> code >> note;
    out.push_back(note.rfind("garbled@", 0) == 0 ? code + note.substr(7) : code);
  }
  return out;
}

// The speed is found from 2400 bit/s up (the probes at other speeds are not
// understood), or fixed with /s; a search tries the line it found last time
// first, and searches again from 2400 bit/s when the exchange's speed changed.
TEST(Options, LineSpeed) {
  TempDir dir;
  {
    Exchange x(dir.path, {"--speed", "19200"});
    ASSERT_TRUE(x.Started());
    EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1"}).status, 0);
    EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1", "/s:19200"}).status, 0);
    EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1"}).status, 0);
    x.Stop();
    EXPECT_EQ(RequestsWithSpeeds(x), (Strings{"00@2400", "00@4800", "00@9600", "00", "01", "01", "00", "01"}));
  }
  std::filesystem::remove(dir / "requests.log");
  Exchange x(dir.path, {"--speed", "4800"});
  ASSERT_TRUE(x.Started());
  EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1"}).status, 0);
  x.Stop();
  EXPECT_EQ(RequestsWithSpeeds(x), (Strings{"00@19200", "00@2400", "00", "01"}));
}

// /r sets the repetitions of a failed exchange: every fetch unanswered, a
// download ends with code 4 after 1 + r attempts.
TEST(Options, Repetitions) {
  for (int r : {1, 2, 3}) {
    SCOPED_TRACE("/r:" + std::to_string(r));
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200", "--fault", "silence:02:1:0"});
    ASSERT_TRUE(x.Started());
    Strings args = {"/n:1", "/s:19200", "/b:3"};
    if (r != 2) args.push_back("/r:" + std::to_string(r));  // 2 without /r
    const RunResult run = Serv(dir.path, x.Slave(), args);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "\nStnserv -- Ошибка COM \n");
    x.Stop();
    Strings expected(2 + r, "02");
    expected[0] = "01";
    EXPECT_EQ(x.Requests(), expected);
    EXPECT_EQ(x.Kept(), x.Original());
  }
}

// /a shows the status line on the console, without waiting.
TEST(Options, StatusLine) {
  struct Case {
    Strings Exchange;
    const char* Line;
  } cases[] = {
      {{"--trunks", "4", "--extensions", "16", "--version", "10.2", "--flags", "0x08", "--clock",
        "1999-12-31 23:59:54"},
       "Korvalis Р20  Версия ПО:10.2  Офис   31-12-1999  23:59:54"},
      {{"--flags", "0x01", "--version", "12.2", "--clock", "2024-02-29 08:00:00"},
       "Korvalis Р38D  Версия ПО:12.2  АТС   29-02-2024  08:00:00"},
      {{"--model", "2", "--name", "Узел связи", "--factory", "42", "--version", "3.1", "--clock",
        "2010-05-06 07:08:00"},
       "Korvalis Узел связи  зав.N 00042  Версия ПО:3.1   06-05-2010  07:08:00"},
      {{"--model", "3", "--factory", "0", "--flags", "0x07", "--clock", "2010-05-06 07:08:00"},
       "Korvalis Т38  Версия ПО:12.2   06-05-2010  07:08:00"},
      {{"--model", "5"}, "Korvalis  ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TempDir dir;
    Exchange x(dir.path, c.Exchange);
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/a"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\nStnserv -- " + std::string(c.Line) + "\n");
  }
}

// /t sets the exchange's clock from the PC clock and shows the status line
// once, with the clock sent; with /a too it is still shown once. The order is
// clock, status, download.
TEST(Options, ClockThenStatusThenDownload) {
  for (const Strings& args : {Strings{"/n:1", "/t"}, Strings{"/n:1", "/a", "/t", "/b:3"}}) {
    SCOPED_TRACE(args.back());
    TempDir dir;
    Exchange x(dir.path, {"--clock", "2001-02-03 04:05:06", "--records", "3"});
    ASSERT_TRUE(x.Started());
    const std::string before = TodayText();
    const RunResult r = Serv(dir.path, x.Slave(), args);
    const std::string after = TodayText();
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string head = "\nStnserv -- Korvalis Р38  Версия ПО:12.2  АТС   ";
    ASSERT_EQ(r.out.substr(0, head.size()), head) << r.out;
    const std::string clock = r.out.substr(head.size(), before.size());
    EXPECT_TRUE(clock == before || clock == after) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    x.Stop();
    Strings requests = x.Requests();
    requests.erase(std::remove(requests.begin(), requests.end(), "00"), requests.end());
    Strings expected = {"01", "85"};
    if (args.size() == 4) expected.insert(expected.end(), {"02", "03", "03", "03"});
    EXPECT_EQ(requests, expected);
    // The exchange's clock now runs on the PC's time.
    Exchange y(dir.path, {});  // reads the state the first one left
    ASSERT_TRUE(y.Started());
    const RunResult status = Serv(dir.path, y.Slave(), {"/n:1", "/a"});
    EXPECT_NE(status.out.find(TodayText().substr(0, 10)), std::string::npos) << status.out;
  }
}

// A model-1 exchange with software older than 10.0: its clock is still set
// and its status shown, then the run ends with code 2 and nothing is fetched.
TEST(Options, OldSoftwareVersion) {
  TempDir dir;
  Exchange x(dir.path, {"--version", "9.5", "--records", "5"});
  ASSERT_TRUE(x.Started());
  const std::string before = TodayText();
  const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/t", "/a", "/b:1"});
  const std::string after = TodayText();
  EXPECT_EQ(r.status, 2);
  const std::string status = "\nStnserv -- Korvalis Р38  Версия ПО:9.5  АТС   ";
  EXPECT_TRUE(r.out.rfind(status + before, 0) == 0 || r.out.rfind(status + after, 0) == 0) << r.out;
  const std::string end = "\n\n -- Конец работы - Программа работает с версией ПО не ниже 10.0\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
  x.Stop();
  EXPECT_EQ(x.Requests(), (Strings{"00", "01", "85"}));
  EXPECT_EQ(x.Kept(), x.Original());

  // Models 2 and 3 know no such limit.
  TempDir other;
  Exchange y(other.path, {"--model", "3", "--version", "2.1"});
  ASSERT_TRUE(y.Started());
  EXPECT_EQ(Serv(other.path, y.Slave(), {"/n:1", "/t"}).status, 0);
}

// An exchange whose records the program cannot decode (a model other than
// 1-3), or whose identification is too short to hold the model and the
// frame key: its status line still shows, but no clock is set and no record
// is fetched; the run ends with code 2 and says why.
TEST(Options, ExchangeThatCannotBeServed) {
  struct Case {
    Strings Exchange;
    const char* Status;  // the status line shown, "" for none (no /a)
    const char* Why;
  } cases[] = {
      {{"--model", "7"}, "Korvalis  ?", "Модель станции 7 не поддерживается"},
      {{"--model", "0"}, "Korvalis  ?", "Модель станции 0 не поддерживается"},
      {{"--model", "2", "--id-length", "11"}, "", "Ответ опознания станции короток: 11 байт"},
      // The key lost, the model byte read unkeyed still names a known model (2 ^ 1 = 3).
      {{"--model", "2", "--key", "1", "--id-length", "11"}, "", "Ответ опознания станции короток: 11 байт"},
      {{"--model", "1", "--id-length", "5"}, "", "Ответ опознания станции короток: 5 байт"},
  };
  for (const Case& c : cases) {
    for (const Strings& args : {Strings{"/n:1", "/b:1"}, Strings{"/n:1", "/t", "/b:3"}, Strings{"/n:1", "/t"}}) {
      SCOPED_TRACE(std::string(c.Why) + " " + args.back());
      TempDir dir;
      std::filesystem::create_directory(dir / "baza");
      ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
      const std::string database = Slurp(dir / "baza/ats.dbf");
      Strings exchange = c.Exchange;
      exchange.insert(exchange.end(), {"--records", "4"});
      Exchange x(dir.path, exchange);
      ASSERT_TRUE(x.Started());
      const RunResult r = Serv(dir.path, x.Slave(), args);
      EXPECT_EQ(r.status, 2) << r.out << r.err;
      const std::string end = std::string("\nStnserv -- Конец работы - ") + c.Why + "\n";
      ASSERT_GE(r.out.size(), end.size()) << r.out;
      EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
      if (*c.Status && args[1] == "/t") {
        EXPECT_EQ(r.out.rfind("\nStnserv -- " + std::string(c.Status) + "\n", 0), 0u) << r.out;
      }
      x.Stop();
      Strings requests = x.Requests();
      requests.erase(std::remove(requests.begin(), requests.end(), "00"), requests.end());
      EXPECT_EQ(requests, Strings{"01"});
      EXPECT_EQ(x.Kept(), x.Original());
      EXPECT_EQ(Slurp(dir / "baza/ats.dbf"), database);
      EXPECT_FALSE(std::filesystem::exists(dir / "kvt_dat.txt"));
    }
  }
  // The status line alone asks nothing of the exchange: it ends normally.
  TempDir dir;
  Exchange x(dir.path, {"--model", "7"});
  ASSERT_TRUE(x.Started());
  EXPECT_EQ(Serv(dir.path, x.Slave(), {"/n:1", "/a"}).status, 0);
}

// Output names are kept as written: one with characters that code page 866
// lacks is refused on the command line (code 3, the reason on standard
// error, the port never opened), one cut to 39 characters is told.
TEST(Options, OutputNamesKeptAsWritten) {
  struct Case {
    const char* Name;  // UTF-8
    int Status;
    const char* Err;
    const char* File;  // made in the folder, "" for none
  } cases[] = {
      {"café_日本.txt", 3, "Stnserv: /o:café_日本.txt: в имени есть знаки, которых нет в кодовой странице 866\n", ""},
      {"звонки.txt", 0, "", "звонки.txt"},
      {"calls-of-the-whole-year-two-thousand-and-four.txt", 0,
       "Stnserv: /o: имя сокращено до 39 знаков: calls-of-the-whole-year-two-thousand-an\n",
       "calls-of-the-whole-year-two-thousand-an"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200", "--records", "3"});
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:3", std::string("/o:") + c.Name});
    EXPECT_EQ(r.status, c.Status) << r.out;
    EXPECT_EQ(WithoutDownloadLine(r.err), c.Err);
    if (c.Status == 3) ExpectUsage(r.out);
    ASSERT_EQ(x.Stop(), 0);
    Strings files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
      const std::string name = e.path().filename();
      if (name.rfind("exchange.", 0) != 0 && name != "requests.log") files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    const Strings made = *c.File ? Strings{c.File, c.File + std::string(".stnserv-state")} : Strings{};
    EXPECT_EQ(files, made);
    EXPECT_EQ(x.Kept().empty(), c.Status == 0);
  }
}

}  // namespace
}  // namespace kvt::e2e
