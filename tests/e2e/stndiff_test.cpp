// stndiff as a batch file or a timer runs it, against stnsim on a
// pseudo-terminal: a file against the exchange it was read from and against
// itself, a file before and after programming the exchange from it, /q, and
// the failures with the programming program's codes. The exchange is only
// read: its request log holds the table reads and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "e2e_rig.h"
#include "table_exchanges.h"

namespace kvt::e2e {
namespace {

// Compares parameter files with a simulated exchange, or with each other, and checks the status of
// stndiff: 0 for no difference, 1 for differences, other codes for failures. RunIn starts either
// program in the test's own directory with COM1 given by KVT_COM1; stnprog makes the parameter
// file or writes it to the exchange, and Diff compares. Where differences are wanted, the test
// edits the file in between, so it knows which must show. The exchange's request log then shows
// that stndiff wrote no table.
RunResult RunIn(const std::string& program, const std::string& cwd, const std::string& com1, const Strings& args) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  return testing::Run(Bin(program), args, o);
}

RunResult Diff(const std::string& cwd, const std::string& com1, const Strings& args) {
  return RunIn("stndiff", cwd, com1, args);
}

// Requests logged from the n-th on.
Strings RequestsFrom(const Exchange& x, std::size_t n) {
  const Strings all = x.Requests();
  // n is the length of the log at an earlier moment; if nothing was added since, the result is
  // empty and no iterator passes the end.
  return n < all.size() ? Strings(all.begin() + static_cast<long>(n), all.end()) : Strings{};
}

TEST(Stndiff, AFileReadFromTheExchangeIsTheSameAndTheExchangeIsOnlyRead) {
  for (const Version& v : kVersions) {
    TempDir dir;
    Exchange x(dir.path, Concat({{"--speed", "19200"}, v.options}));
    ASSERT_TRUE(x.Started());
    ASSERT_EQ(RunIn("stnprog", dir.path, x.Slave(), {"/n:1", "/o:A.DAT"}).status, 0);
    // The requests of stnprog are already in the log, so this count marks where those of stndiff
    // begin.
    const std::size_t before = x.Requests().size();
    RunResult r = Diff(dir.path, x.Slave(), {"/n:1", "A.DAT"});
    EXPECT_EQ(r.status, 0) << v.text << r.err;
    EXPECT_EQ(r.out, "Различий нет\n") << v.text;
    EXPECT_EQ(r.err, "") << v.text;
    Strings asked = RequestsFrom(x, before);
    // What comes before the first 01, the identification, is left open; after it the log must
    // equal the table reads exactly, in order and without repeats.
    const auto id = std::find(asked.begin(), asked.end(), "01");
    ASSERT_NE(id, asked.end()) << v.text;
    EXPECT_EQ(Strings(id + 1, asked.end()), ReadRequests(v.trunks, v.extensions)) << v.text;
    // A table write has the code of its read with the top bit set, as 89 for 09: 0x89 is 137 and
    // fails the limit of 128, 09 passes.
    for (const std::string& code : asked) EXPECT_LT(std::stoi(code, nullptr, 16), 0x80) << v.text << " " << code;
    // Two files need no line, so a device that does not exist is no hindrance. The first name is
    // taken from the run's directory, the second is absolute.
    r = Diff(dir.path, dir / "none", {"A.DAT", dir / "A.DAT"});
    EXPECT_EQ(r.status, 0) << v.text;
    EXPECT_EQ(r.out, "Различий нет\n");
  }
}

// Changes the first match only. A text not found fails the test and comes back unchanged;
// ASSERT_NE would not compile in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The recipe: see what programming would change, program, check.
TEST(Stndiff, TellsWhatProgrammingWouldChangeAndNothingAfterIt) {
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200", "--flags", "1"});
  ASSERT_TRUE(x.Started());
  ASSERT_EQ(RunIn("stnprog", dir.path, x.Slave(), {"/n:1", "/s:19200", "/o:A.DAT"}).status, 0);
  std::string edited = Replaced(Slurp(dir / "A.DAT"), "\r\n20 20\r\n", "\r\n20 25\r\n");
  edited = Replaced(edited, "\r\n00 20 00 00 00 00 00\r\n", "\r\n00 33 20 00 00 00 00\r\n");
  Spit(dir / "A.DAT", edited);

  RunResult r = Diff(dir.path, x.Slave(), {"/n:1", "/s:19200", "A.DAT"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "Переадресация: 20: 20 -> 25\n"
            "Наведение СЛ1: 1: 20 -> 20 33\n"
            "Различий: 2 в таблицах: 2\n");
  r = Diff(dir.path, x.Slave(), {"/n:1", "/s:19200", "/q", "A.DAT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  r = Diff(dir.path, x.Slave(), {"/n:1", "/s:19200", "--format", "csv", "A.DAT"});
  EXPECT_EQ(r.out, "table,row,column,old,new\nПереадресация,20,,20,25\nНаведение СЛ1,1,,20,20 33\n");

  ASSERT_EQ(RunIn("stnprog", dir.path, x.Slave(), {"/n:1", "/s:19200", "/i:A.DAT"}).status, 0);
  r = Diff(dir.path, x.Slave(), {"/n:1", "/s:19200", "A.DAT"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Различий нет\n");
}

// With a port and no file (and no settings file) the file is the
// programming program's default.
TEST(Stndiff, WithoutAFileTheDefaultParameterFileIsCompared) {
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200"});
  ASSERT_TRUE(x.Started());
  std::filesystem::create_directories(dir / "BAZA");
  ASSERT_EQ(RunIn("stnprog", dir.path, x.Slave(), {"/n:1", "/s:19200", "/o:BAZA\\KVT_ATS.DAT"}).status, 0);
  RunResult r = Diff(dir.path, x.Slave(), {"/n:1", "/s:19200"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  Spit(dir / "BAZA/KVT_ATS.DAT", Replaced(Slurp(dir / "BAZA/KVT_ATS.DAT"), "\r\n21 21\r\n", "\r\n21 22\r\n"));
  r = Diff(dir.path, x.Slave(), {"/n:1", "/s:19200"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Переадресация: 21: 21 -> 22\nРазличий: 1 в таблицах: 1\n");
}

// A file without the timers' section compares them against the defaults
// and says so on standard error.
TEST(Stndiff, AMissingSectionIsToldAndComparedAgainstTheDefaults) {
  TempDir dir;
  std::string text = Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat");
  // Cutting from one heading up to the next removes section 01 with its heading and leaves 02
  // whole.
  const auto from = text.find("% 01 000"), to = text.find("% 02 000");
  text.erase(from, to - from);
  Spit(dir / "b.dat", text);
  Spit(dir / "a.dat", Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat"));
  const RunResult r = Diff(dir.path, dir / "none", {"a.dat", "b.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Stndiff: в файле b.dat нет таблицы \"Временные параметры\": она сравнивается со значениями по "
            "умолчанию\n");
  // a.dat is the old side: its T12 is 3, and 2 is the default put in for b.dat.
  EXPECT_NE(r.out.find("Временные параметры: T12 Время между цифрами при наборе: 3 -> 2\n"), std::string::npos)
      << r.out;
}

// Each failure ends with the programming program's code and says why: the
// argument that is wrong, the file that cannot be read (looked at before
// the exchange is asked anything, and never waited on), the table whose
// read failed, the sizes of a file written for another exchange.
TEST(Stndiff, FailuresEndWithTheProgrammingProgramsCodesAndSayWhy) {
  const std::string golden = std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat";
  const Strings sixteen = {"--extensions", "16"};
  const struct {
    const char* what;
    Strings sim;  // stnsim's options; empty: no exchange at all
    Strings args;
    int status;
    std::string errStart;
    std::string errHas;  // "" for nothing more
  } cases[] = {
      {"no arguments", {}, {}, 3, "Stndiff: без порта нужны два файла\nSTNDIFF - ", ""},
      {"two files and a port", {}, {"/n:1", "a.dat", "a.dat"}, 3, "Stndiff: с портом сравнивается один файл\n", ""},
      {"unknown option", {}, {"/x", "a.dat", "a.dat"}, 3, "Stndiff: /x: неизвестный ключ\nSTNDIFF - ", ""},
      {"bad port", {}, {"/n:9", "a.dat"}, 3, "Stndiff: /n:9: неверное значение ключа\n", ""},
      {"bad format", {}, {"--format", "xml", "a.dat", "a.dat"}, 3, "Stndiff: --format: нужен text, csv или json\n", ""},
      {"no such file",
       {},
       {"a.dat", "none.dat"},
       32,
       "ReadFilParam -- Ошибка чтения файла none.dat, строка 0\nStndiff: none.dat: нет такого файла\n",
       ""},
      {"no such file, before the exchange",
       {"--flags", "1"},
       {"/n:1", "none.dat"},
       32,
       "ReadFilParam -- Ошибка чтения файла none.dat, строка 0\nStndiff: none.dat: нет такого файла\n",
       ""},
      {"a FIFO",
       {"--flags", "1"},
       {"/n:1", "fifo"},
       32,
       "ReadFilParam -- Ошибка чтения файла fifo, строка 0\n",
       "Stndiff: fifo: не обычный файл\n"},
      {"a device",
       {},
       {"a.dat", "/dev/zero"},
       32,
       "ReadFilParam -- Ошибка чтения файла /dev/zero, строка 0\n",
       "не обычный файл"},
      {"malformed", {}, {"a.dat", "bad.dat"}, 37, "ReadFilParam -- Нарушение структуры файла bad.dat, строка 2", ""},
      {"a file of another size",
       sixteen,
       {"/n:1", "big.dat"},
       37,
       "ReadFilParam -- Нарушение структуры файла big.dat, строка ",
       "Stndiff: файл big.dat записан для станции: 6 СЛ, 32 АЛ, с домофоном, версия 12.2; станция: 6 СЛ, 16 АЛ"},
      {"no exchange", {}, {"/n:1", "a.dat"}, 4, "Identify -- Ошибка COM : статус\n", ""},
      {"another model",
       {"--model", "2"},
       {"/n:1", "a.dat"},
       2,
       "Stndiff: Конец работы - Программа работает только с Р20 и Р38\n",
       ""},
      {"read lost", {"--fault", "vanish:25"}, {"/n:1", "a.dat"}, 4, "параметры АЛ -- Ошибка COM \n", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Spit(dir / "a.dat", Slurp(golden));
    Spit(dir / "bad.dat", ";\r\n% 01 000\r\n");
    Spit(dir / "big.dat", Replaced(Slurp(golden), "\r\n00 20 00 00 00 00 00\r\n", "\r\n00 20 40 00 00 00 00\r\n"));
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::unique_ptr<Exchange> x;
    if (!c.sim.empty()) {
      x = std::make_unique<Exchange>(dir.path, Concat({{"--speed", "19200"}, c.sim}));
      ASSERT_TRUE(x->Started());
    }
    const RunResult r = Diff(dir.path, x ? x->Slave() : dir / "no-device", c.args);
    EXPECT_EQ(r.status, c.status) << c.what << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
    if (x) {
      for (const std::string& code : x->Requests()) EXPECT_LT(std::stoi(code, nullptr, 16), 0x80) << c.what;
      if (c.status == 32) {
        EXPECT_EQ(TableRequests(*x), Strings{}) << c.what;
      }
    }
  }
}

// Standard output that cannot be written is a failure with its reason; a
// file the user may not read is told as such (run as an unprivileged user
// when the tests run as root).
TEST(Stndiff, AnOutputThatCannotBeWrittenAndAFileThatMayNotBeReadAreTold) {
  TempDir dir;
  Spit(dir / "a.dat", Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat"));
  Spit(dir / "locked.dat", Slurp(dir / "a.dat"));
  chmod(dir.path.c_str(), 0755);
  chmod((dir / "a.dat").c_str(), 0644);
  chmod((dir / "locked.dat").c_str(), 0);
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"LANG", "C.UTF-8"}};
  const std::string bin = "'" + Bin("stndiff") + "'";
  RunResult r = testing::Run("/bin/sh", {"-c", "exec " + bin + " a.dat a.dat >/dev/full"}, o);
  EXPECT_EQ(r.status, 34) << r.err;
  EXPECT_NE(r.err.find("Stndiff -- Ошибка записи в файл стандартный вывод\n"), std::string::npos) << r.err;
  const std::string user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  r = testing::Run("/bin/sh", {"-c", "exec " + user + bin + " a.dat locked.dat"}, o);
  EXPECT_EQ(r.status, 32) << r.err;
  EXPECT_NE(r.err.find("Stndiff: locked.dat: нет права на чтение\n"), std::string::npos) << r.err;
}

// A file cut inside a section is compared with the defaults for what it
// lacks, and says so; /q silences every note, also those of the exchange's
// read, which speak as stndiff.
TEST(Stndiff, NotesOfACutFileAndOfTheExchangeReadAndQuiet) {
  TempDir dir;
  std::string text = Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat");
  Spit(dir / "a.dat", text);
  text.erase(text.find("\r\n25 00000000"));
  Spit(dir / "cut.dat", text + "\r\n");
  RunResult r = Diff(dir.path, dir / "none", {"a.dat", "cut.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Stndiff: в файле cut.dat таблица \"Установки АЛ\" обрывается: 5 строк из 32; остальное сравнивается со "
            "значениями по умолчанию\n");
  r = Diff(dir.path, dir / "none", {"/q", "a.dat", "cut.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");

  Exchange x(dir.path, {"--speed", "19200", "--tables-seed", "7"});
  ASSERT_TRUE(x.Started());
  r = Diff(dir.path, x.Slave(), {"/n:1", "a.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("Kvt:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Stndiff: таймер"), std::string::npos) << r.err;
  r = Diff(dir.path, x.Slave(), {"/n:1", "/q", "a.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace kvt::e2e
