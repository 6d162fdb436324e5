// stnprog in batch mode as a batch file runs it: a child process without a
// terminal, against stnsim on a pseudo-terminal. The parameter files of the
// virtual exchange's tables (data/stnprog) are what it must write, byte for
// byte, for each software version.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>

#include "e2e_rig.h"
#include "table_exchanges.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;

std::string Golden(const Version& v) {
  return Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v" + v.text + ".dat");
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

RunResult Prog(const std::string& cwd, const std::string& com1, const Strings& args) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  return testing::Run(Bin("stnprog"), args, o);
}

const std::string kReadLines =
    " Чтение из станции таблиц:\n  - временных параметров\n  - переадресации\n  - параметров СЛ\n"
    "  - наведения\n  - параметров АЛ\n  - внешних номеров\n";

TEST(StnprogBatch, ReadsTheExchangeIntoTheFileOfEachVersion) {
  for (const Version& v : kVersions) {
    TempDir dir;
    Exchange x(dir.path, Concat({{"--speed", "19200"}, v.options}));
    ASSERT_TRUE(x.Started());
    const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/o:tables.dat"});
    EXPECT_EQ(r.status, 0) << v.text << r.out;
    EXPECT_EQ(r.out, kReadLines + "Сохранение данных в файле tables.dat\n");
    EXPECT_EQ(Slurp(dir / "tables.dat"), Golden(v)) << v.text;
    EXPECT_EQ(TableRequests(x), ReadRequests(v.trunks, v.extensions)) << v.text;
  }
}

// Without an exchange the program works as for version 12.2, so a file of
// older software is copied in that form (and a copy of the copy is the same).
TEST(StnprogBatch, CopiesAFileThroughTheTables) {
  const char* headers[] = {"\r\n05 016 1 01 12.2\r\n", "\r\n04 020 0 01 12.1\r\n", "\r\n06 032 1 01 12.2\r\n"};
  for (int i = 0; i < 3; ++i) {
    const Version& v = kVersions[i];
    TempDir dir;
    Spit(dir / "in.dat", Golden(v));
    RunResult r = Prog(dir.path, dir / "none", {"/i:in.dat", "/o:OUT.DAT"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "Ввод данных из файла in.dat\nСохранение данных в файле OUT.DAT\n");
    const std::string copy = Slurp(dir / "OUT.DAT");
    EXPECT_NE(copy.find(headers[i]), std::string::npos) << v.text;
    if (std::string(v.text) == "12.2") {
      EXPECT_EQ(copy, Golden(v));
    }
    r = Prog(dir.path, dir / "none", {"/i:OUT.DAT", "/o:again.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Slurp(dir / "again.dat"), copy) << v.text;
  }
}

// A file that differs from the exchange's tables in every table.
std::string Edited(std::string text) {
  const std::pair<const char*, const char*> edits[] = {
      {"T12 00:10:00 03", "T12 00:10:00 07"},
      {"\r\n20 20\r\n", "\r\n20 25\r\n"},
      {"\r\n2 00000000 9 1         \r\n", "\r\n2 11111000 0 3 555     \r\n"},
      {"\r\n00 20 00 00 00 00 00\r\n01 21 00 00 00 00 00\r\n;\r\n% 04 002",
       "\r\n00 20 33 51 00 00 00\r\n01 21 00 00 00 00 00\r\n02 22 00 00 00 00 00\r\n;\r\n% 04 002"},
      {"\r\n23 00000000 00000000 00100000 00000000 03   \r\n", "\r\n23 11000000 11111000 11111100 11111100 05 47\r\n"},
      {"080 3216540         ", "080 1234567890123456"},
  };
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, std::string(from).size(), to);
  }
  return text;
}

// A file without the writer's marks, as a user leaves it after adding rows
// (the marks no longer count the file).
std::string Unmarked(std::string text) {
  for (const char* mark : {";      Файл кончается строкой \"; Конец файла\"\r\n"_cp, "; Конец файла, строк"_cp}) {
    const auto at = text.find(mark);
    EXPECT_NE(at, std::string::npos) << mark;
    if (at != std::string::npos) text.erase(at, text.find("\r\n", at) + 2 - at);
  }
  return text;
}

// The tables an exchange holds, by request code ("0A"), from its state
// file, each without its trailing zero bytes (a write does not send them and
// a read gives 0 for them).
std::map<std::string, std::string> TableBlocks(const std::string& stateFile) {
  std::map<std::string, std::string> out;
  for (const std::string& line : CrLfLines(Slurp(stateFile))) {
    if (line.rfind("table ", 0) != 0) continue;
    std::string hex = line.substr(9);
    while (hex.size() >= 3 && hex.compare(hex.size() - 3, 3, " 00") == 0) hex.resize(hex.size() - 3);
    if (hex == "00") hex.clear();
    out[line.substr(6, 2)] = hex;
  }
  return out;
}

TEST(StnprogBatch, ProgramsTheExchangeFromAFile) {
  const Version& v = kVersions[2];
  TempDir dir;
  const std::string edited = Unmarked(Edited(Golden(v)));
  Spit(dir / "in.dat", edited);
  Exchange x(dir.path, Concat({{"--speed", "19200"}, v.options}));
  ASSERT_TRUE(x.Started());
  std::map<std::string, std::string> expected = TableBlocks(x.State());
  RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200", "/i:in.dat"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "Ввод данных из файла in.dat\n Запись в станцию таблиц:\n  - временных параметров\n  - переадресации\n"
            "  - параметров СЛ\n  - наведения\n  - параметров АЛ\n  - внешних номеров\n");
  EXPECT_EQ(TableRequests(x), Concat({{"01"}, WriteRequests(6, 32)}));  // identified again after the header
  ASSERT_EQ(x.Stop(), 0);
  // Every record the file did not change goes back as the exchange held it;
  // the edited ones hold what the file says, byte for byte.
  const std::string timers = expected["09"];
  expected["09"] = timers.substr(0, 6) + "30 02" + timers.substr(11);  // T12: 7 steps of 40, twice
  expected["0A"] = "06" + expected["0A"].substr(2);                    // 20 -> 25
  expected["1A"] = "1F 0A 02 55 50";
  expected["10"] = "01 20 00 80 02 00 00 00 04";
  expected["23"] = "03 1F 3F 3F 05 00 00 00 00 00 00 00 00 00 00 47";
  expected["0D"] = "12 34 56 78 9A 12 34 56";
  const std::map<std::string, std::string> now = TableBlocks(x.State());
  for (const auto& [code, bytes] : expected) {
    const auto it = now.find(code);
    EXPECT_EQ(it == now.end() ? "missing" : it->second, bytes) << "table " << code;
  }
  // What the exchange keeps now reads back as the file.
  Exchange again(dir.path, Concat({{"--speed", "19200"}, v.options}));
  ASSERT_TRUE(again.Started());
  r = Prog(dir.path, again.Slave(), {"/n:1", "/s:19200", "/o:back.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Unmarked(Slurp(dir / "back.dat")), edited);
  EXPECT_EQ(Slurp(dir / "in.dat"), edited);
}

// A file that is not whole never programs the exchange: the run ends with
// 37 at the damaged line before its first write, and says why. Read into
// another file it is taken as the format allows, and the damage is told.
TEST(StnprogBatch, DamagedFileIsRefusedBeforeTheFirstWrite) {
  const Version& v = kVersions[2];
  const std::string whole = Golden(v);
  const std::size_t t15 = whole.find("T15 "), cut = whole.find("% 05 000") + 20;
  auto lineAt = [&whole](std::size_t at) {
    return 1 + static_cast<int>(std::count(whole.begin(), whole.begin() + at, '\n'));
  };
  const struct {
    std::string text;
    int line;
    const char* why;
  } cases[] = {
      {whole.substr(0, cut), lineAt(cut), "последняя строка без конца строки: файл обрезан"},
      {whole.substr(0, whole.find("% 05 020")), lineAt(whole.find("% 05 020")),
       "нет отметки конца файла: файл обрезан"},
      {whole.substr(0, t15) + whole.substr(whole.find("\r\n", t15) + 2), lineAt(t15),
       "на месте таймера T15 другая строка"},
      {whole.substr(0, t15 + 13) + "\t" + whole.substr(t15 + 13), lineAt(t15), "управляющий символ внутри строки"},
      {whole.substr(0, t15) + ";" + std::string(200, '-') + "\r\n" + whole.substr(t15), lineAt(t15),
       "строка длиннее 129 символов"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Spit(dir / "in.dat", c.text);
    Exchange x(dir.path, Concat({{"--speed", "19200"}, v.options}));
    ASSERT_TRUE(x.Started());
    const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/i:in.dat"});
    EXPECT_EQ(r.status, 37) << c.why;
    EXPECT_NE(r.out.find("in.dat, строка " + std::to_string(c.line)), std::string::npos) << c.why << "\n" << r.out;
    EXPECT_NE(r.err.find("файл in.dat, строка " + std::to_string(c.line) + ": " + c.why), std::string::npos) << r.err;
    EXPECT_EQ(TableRequests(x), Strings{"01"}) << c.why;  // identified, nothing written
    const RunResult copy = Prog(dir.path, dir / "none", {"/i:in.dat", "/o:out.dat"});
    EXPECT_EQ(copy.status, 0) << c.why;
    EXPECT_NE(copy.err.find(c.why + std::string("; файл прочитан, как позволяет формат")), std::string::npos)
        << copy.err;
  }
}

TEST(StnprogBatch, ProgramsAndSavesWithAllThree) {
  const Version& v = kVersions[1];
  TempDir dir;
  Spit(dir / "in.dat", Golden(v));
  Exchange x(dir.path, Concat({{"--speed", "19200"}, v.options}));
  ASSERT_TRUE(x.Started());
  const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200", "/i:in.dat", "/o:out.dat"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(TableRequests(x), Concat({{"01"}, WriteRequests(4, 20)}));
  EXPECT_EQ(Slurp(dir / "out.dat"), Golden(v));
}

TEST(StnprogBatch, PortAloneOnlyIdentifies) {
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200"});
  ASSERT_TRUE(x.Started());
  const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(TableRequests(x), Strings{});
  EXPECT_EQ(fs::directory_iterator(dir.path) == fs::directory_iterator(), false);  // only the exchange's files
  for (const auto& e : fs::directory_iterator(dir.path))
    EXPECT_EQ(e.path().filename().string().rfind("exchange", 0) == 0 || e.path().filename() == "requests.log", true)
        << e.path();
}

TEST(StnprogBatch, OtherModelsAndOldSoftwareAreRefusedBeforeAnyTable) {
  const struct {
    Strings options;
    std::string message;
  } cases[] = {
      {{"--model", "2"}, "\n -- Конец работы - Программа работает только с Р20 и Р38\n"},
      {{"--version", "9.5"}, "\n -- Конец работы - Программа работает с версией ПО не ниже 10.0\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Exchange x(dir.path, Concat({{"--speed", "19200"}, c.options}));
    ASSERT_TRUE(x.Started());
    const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200", "/o:out.dat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(TableRequests(x), Strings{});
    EXPECT_FALSE(fs::exists(dir / "out.dat"));
  }
}

TEST(StnprogBatch, RefusedForwardingWriteStopsTheWritesAndTheFileIsStillSaved) {
  const Version& v = kVersions[2];
  TempDir dir;
  Spit(dir / "in.dat", Golden(v));
  Exchange x(dir.path, {"--speed", "19200", "--flags", "1", "--fault", "nonempty:8A"});
  ASSERT_TRUE(x.Started());
  const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200", "/i:in.dat", "/o:out.dat"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(TableRequests(x), (Strings{"01", "08", "89", "8A"}));
  EXPECT_EQ(r.out,
            "Ввод данных из файла in.dat\n Запись в станцию таблиц:\n  - временных параметров\n  - переадресации\n"
            "\n -- Ошибка COM \nСохранение данных в файле out.dat\n\n -- Ошибка COM \n");
  const std::string reason = "COM1 (" + x.Slave() + "): станция ответила данными вместо подтверждения\n";
  EXPECT_EQ(Occurrences(r.err, reason), 1) << r.err;  // with the request, not again at the end
  EXPECT_NE(r.err.find("Stnprog: запрос 8A при программировании станции не выполнен: " + reason), std::string::npos);
  EXPECT_NE(r.err.find("записаны таблицы: временные параметры; с ошибкой: переадресация; не записаны: параметры СЛ, "
                       "наведение, параметры АЛ, внешние номера; повторите программирование\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Slurp(dir / "out.dat"), Golden(v));
}

// A timer value the exchange's steps cannot hold (28 steps of 5 minutes) is
// found after the steps are read and before the first write: nothing is
// written, the timer and the reason are told, and the file is still saved.
TEST(StnprogBatch, TimerValueThatDoesNotFitRefusesTheProgrammingBeforeAnyWrite) {
  const Version& v = kVersions[2];
  TempDir dir;
  const std::string from = "\r\nT27 05:00:00 08 -", to = "\r\nT27 05:00:00 28 -";
  std::string text = Golden(v);
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), to);
  Spit(dir / "in.dat", text);
  Exchange x(dir.path, {"--speed", "19200", "--flags", "1"});
  ASSERT_TRUE(x.Started());
  const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/i:in.dat", "/o:out.dat"});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_EQ(TableRequests(x), (Strings{"01", "08"}));
  EXPECT_EQ(r.out,
            "Ввод данных из файла in.dat\n Запись в станцию таблиц:\n  - временных параметров\n"
            "\n -- Конец работы - таймер T27: 28 шагов по 300 с не помещаются в станции\n"
            "Сохранение данных в файле out.dat\n");
  EXPECT_NE(r.err.find("таймер T27: 28 шагов по 300 с не помещаются в станции; станция не программируется"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Slurp(dir / "out.dat"), text);
}

// A number whose letter or blank ends the digits the exchange's record takes
// is programmed as the record holds it (the digits before it), and the user
// is told which number, as it stands and as the exchange gets it. A number of
// digits alone is not told of.
TEST(StnprogBatch, NumberTheExchangeGetsOnlyInPartIsTold) {
  const Version& v = kVersions[2];
  const std::string got = " станция получит как ";
  struct Case {
    const char* What;
    const char* From;
    const char* To;
    std::string Note;  // "": none
  } cases[] = {
      {"common book, letters", "\r\n071 2345679         ", "\r\n071 xxxxxxxxxxxxxxxx",
       "Общая записная книжка, код 071: номер \"xxxxxxxxxxxxxxxx\"" + got + "\"\""},
      {"common book, inner blank", "\r\n072 84951234567     ", "\r\n072 8495 1234567    ",
       "Общая записная книжка, код 072: номер \"8495 1234567\"" + got + "\"8495\""},
      {"alarm number, leading blank", "\r\n002 02              ", "\r\n002  2              ",
       "Номера охранной сигнализации, код 001: номер \" 2\"" + got + "\"\""},
      {"personal book, letter", "\r\n002 89161234567     ", "\r\n002 8916A234567     ",
       "АЛ20, записная книжка, код 001: номер \"8916A234567\"" + got + "\"8916\""},
      {"dial buffer, inner blank", "\r\n0 00000000 9 1 8       ", "\r\n0 00000000 9 1 8 1     ",
       "СЛ1, Буфер дополнительного набора: номер \"8 1\"" + got + "\"8\""},
      {"direct call, leading blank", "\r\n20 00000000 00000000 00000000 00000000 00 21",
       "\r\n20 00000000 00000000 00000000 00000000 00  2",
       "АЛ20, Прямой вызов (v12.2 и выше): номер \" 2\"" + got + "\"\""},
      {"digits alone", "\r\n071 2345679         ", "\r\n071 2345670         ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    std::string text = Golden(v);
    ASSERT_NE(text.find(c.From), std::string::npos);
    text.replace(text.find(c.From), std::string(c.From).size(), c.To);
    Spit(dir / "in.dat", text);
    Exchange x(dir.path, Concat({{"--speed", "19200"}, v.options}));
    ASSERT_TRUE(x.Started());
    const RunResult r = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200", "/i:in.dat"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string told, line;
    for (std::istringstream err(r.err); std::getline(err, line);)
      if (line.find(got) != std::string::npos) told += line + "\n";
    EXPECT_EQ(told, c.Note.empty() ? "" : "Stnprog: " + c.Note + " (буква или пробел обрывают номер)\n");
    EXPECT_NE(r.err.find("станция запрограммирована: записаны все шесть таблиц"), std::string::npos) << r.err;
    EXPECT_EQ(TableRequests(x), Concat({{"01"}, WriteRequests(6, 32)}));
  }
}

// An exchange lost in the middle of a read, of a write, or between the
// parameter file's header and its tables (it does not answer the second
// identification): code 4 with the place, the reason on standard error, and
// the parameter file as it was.
TEST(StnprogBatch, ExchangeLostMidwayLeavesTheParameterFileUntouched) {
  const struct {
    Strings args;
    const char* fault;
    std::string message, reason;
    Strings requests;  // table requests after the first identification
  } cases[] = {
      {{"/n:1", "/s:19200", "/o:tables.dat"},
       "vanish:25",
       "  - параметров АЛ\n\nal.GetStation -- Ошибка COM \n",
       "линия к станции пропала",
       Concat({{"08", "09", "0A"}, Hex(0x18, 6), Hex(0x10, 7), Hex(0x20, 6)})},
      {{"/n:1", "/s:19200", "/i:tables.dat"},
       "vanish:A5",
       "  - параметров АЛ\n\n -- Ошибка COM \n",
       "линия к станции пропала",
       Concat({{"01", "08", "89", "8A"}, Hex(0x98, 6), Hex(0x90, 7), Hex(0xA0, 6)})},
      {{"/n:1", "/s:19200", "/i:tables.dat", "/o:tables.dat"},
       "silence:01:2",
       "\nReadFilParam -- Ошибка COM : статус\n",
       "станция не ответила вовремя",
       {"01"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string before = Golden(kVersions[2]);
    Spit(dir / "tables.dat", before);
    Exchange x(dir.path, {"--speed", "19200", "--flags", "1", "--fault", c.fault});
    ASSERT_TRUE(x.Started());
    const RunResult r = Prog(dir.path, x.Slave(), c.args);
    EXPECT_EQ(r.status, 4) << c.fault;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // Told once: with the request that failed, or at the end.
    EXPECT_EQ(Occurrences(r.err, "COM1 (" + x.Slave() + "): " + c.reason + "\n"), 1) << r.err;
    x.Stop();
    EXPECT_EQ(TableRequests(x), c.requests) << c.fault;
    EXPECT_EQ(Slurp(dir / "tables.dat"), before);
    for (const auto& e : fs::directory_iterator(dir.path))
      EXPECT_EQ(e.path().filename().string().find(".dat."), std::string::npos) << "left behind: " << e.path();
  }
}

// What a batch run did is told on standard error: the exchange identified
// (also when that is all it does), the tables read and where from, the file
// saved; standard output keeps its texts.
TEST(StnprogBatch, StandardErrorTellsWhatTheRunDid) {
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200", "--trunks", "4", "--extensions", "20", "--flags", "1"});
  ASSERT_TRUE(x.Started());
  const std::string identified = "Stnprog: станция опознана: модель 1, версия 12.2, СЛ: 4, АЛ: 20, домофон: есть\n";
  const RunResult only = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200"});
  EXPECT_EQ(only.status, 0);
  EXPECT_EQ(only.out, "");
  EXPECT_EQ(only.err, identified);
  const RunResult read = Prog(dir.path, x.Slave(), {"/n:1", "/s:19200", "/o:a.dat"});
  EXPECT_EQ(
      read.err,
      identified + "Stnprog: таблицы прочитаны из станции: все шесть\nStnprog: таблицы сохранены в файле a.dat\n");
  // Half a file: cut at a line's end, it lacks its end mark; the exchange is
  // not programmed from it, and why is told.
  const std::string whole = Slurp(dir / "a.dat");
  Spit(dir / "half.dat", whole.substr(0, whole.find("% 04 001")));
  const RunResult half = Prog(dir.path, x.Slave(), {"/n:1", "/i:half.dat"});
  EXPECT_EQ(half.status, 37);
  EXPECT_EQ(half.err, identified +
                          "Stnprog: таблицы прочитаны из файла half.dat; в файле нет разделов таблиц: наведение, "
                          "параметры АЛ, внешние номера (они остались по умолчанию)\n"
                          "Stnprog: файл half.dat, строка 62: нет отметки конца файла: файл обрезан\n"
                          "Stnprog: файл half.dat не цел: станция из него не программируется\n");
  // The same half without the writer's marks is another program's file: the
  // sections it lacks are told, the exchange is programmed with what there is.
  const std::string foreign = whole.substr(0, whole.find("% 04 001"));
  Spit(dir / "other.dat", foreign.substr(0, foreign.find("\r\n") + 2) + foreign.substr(foreign.find(";\r\n")));
  const RunResult other = Prog(dir.path, x.Slave(), {"/n:1", "/i:other.dat"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.err, identified +
                           "Stnprog: таблицы прочитаны из файла other.dat; в файле нет разделов таблиц: наведение, "
                           "параметры АЛ, внешние номера (они остались по умолчанию)\n"
                           "Stnprog: в файле other.dat нет отметки конца: цел ли он, проверить нельзя\n"
                           "Stnprog: станция запрограммирована: записаны все шесть таблиц\n");
  // A parameter file that cannot be read: the message as always, and why.
  const RunResult none = Prog(dir.path, x.Slave(), {"/n:0", "/i:nosuch.dat", "/o:b.dat"});
  EXPECT_EQ(none.status, 32);
  EXPECT_NE(none.out.find("ReadFilParam -- Ошибка чтения файла nosuch.dat, строка 0"), std::string::npos) << none.out;
  EXPECT_EQ(none.err, "Stnprog: nosuch.dat не прочитан: нет такого файла\n");
}

// A programming run ended by SIGTERM tells which tables the exchange took
// and which it did not.
TEST(StnprogBatch, TerminatedProgrammingTellsWhatWasWritten) {
  // The extension records from the silenced one on go unanswered: the
  // signal lands while the table is half written.
  const struct {
    const char* silenced;
    int taken;
  } cases[] = {{"A0", 0}, {"A2", 2}};
  for (const auto& c : cases) {
    TempDir dir;
    Spit(dir / "in.dat", Golden(kVersions[2]));
    Exchange x(dir.path,
               {"--speed", "19200", "--flags", "1", "--fault", std::string("silence:") + c.silenced + ":1:0"});
    ASSERT_TRUE(x.Started());
    testing::Child prog;
    RunOptions o;
    o.cwd = dir.path;
    o.env = {{"KVT_COM1", x.Slave()}, {"LANG", "C.UTF-8"}};
    ASSERT_TRUE(prog.Start(Bin("stnprog"), {"/n:1", "/i:in.dat"}, o));
    auto silencedSent = [&] {
      const Strings r = x.Requests();
      return std::find(r.begin(), r.end(), c.silenced) != r.end();
    };
    for (int i = 0; i < 3000 && !silencedSent(); ++i) usleep(2000);
    prog.Signal(SIGTERM);
    EXPECT_EQ(prog.Wait(30000), 128 + SIGTERM);
    EXPECT_NE(prog.Err().find("Stnprog: программирование станции прервано; записаны таблицы: временные параметры, "
                              "переадресация, параметры СЛ, наведение; записаны частично: параметры АЛ (записей "
                              "отправлено: " +
                              std::to_string(c.taken + 1) + ", принято станцией: " + std::to_string(c.taken) +
                              "); не записаны: внешние номера; повторите программирование\n"),
              std::string::npos)
        << prog.Err();
  }
}

// A parameter file that is a FIFO is not waited for: it reads as a file that
// cannot be read.
TEST(StnprogBatch, InputFileThatIsAFifoIsNotRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "in.dat").c_str(), 0644), 0);
  const RunResult r = Prog(dir.path, dir / "none", {"/i:in.dat", "/o:out.dat"});
  EXPECT_EQ(r.status, 32);
  EXPECT_FALSE(fs::exists(dir / "out.dat"));
}

// The settings file names the parameter file when /i has none, and the
// name of the file saved goes back into it; a run without a settings file
// leaves none behind.
TEST(StnprogBatch, SettingsFileNamesTheParameterFileAndKeepsTheOneSaved) {
  TempDir dir;
  fs::create_directory(dir / "baza");
  std::string cfg = "1 3\r\nold.dat\r\n";
  for (int n = 3; n <= 29; ++n) cfg += "line " + std::to_string(n) + "\r\n";
  cfg += "%\r\n";
  Spit(dir / "baza/Tables.cfg", cfg);
  Spit(dir / "old.dat", Golden(kVersions[2]));
  RunResult r = Prog(dir.path, dir / "none", {"/i", "/o:new.dat"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Ввод данных из файла old.dat\nСохранение данных в файле new.dat\n");
  EXPECT_EQ(Slurp(dir / "new.dat"), Golden(kVersions[2]));
  std::string expected = cfg;
  expected.replace(expected.find("old.dat"), 7, "new.dat");
  EXPECT_EQ(Slurp(dir / "baza/Tables.cfg"), expected);

  TempDir bare;
  fs::create_directory(bare / "baza");
  Spit(bare / "in.dat", Golden(kVersions[2]));
  r = Prog(bare.path, bare / "none", {"/i:in.dat", "/o:out.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_empty(bare / "baza"));
}

TEST(StnprogBatch, CommandLineAndFileErrors) {
  TempDir dir;
  fs::create_directory(dir / "BAZA");
  Spit(dir / "BAZA/KVT_ATS.DAT", Golden(kVersions[2]));
  Spit(dir / "bad.dat", "% 00 000\r\n06 032 1\r\n% 02 000\r\n52 20\r\n");
  const std::string usage = "STNPROG [/?] [/d] [/n:x] [/q:x] [/r:x] [/i:x...x] [/o:x...x] [/w]\n";
  const struct {
    Strings args;
    int status;
    std::string out;  // expected part of the output
  } cases[] = {
      {{}, 3, "\nSTNPROG  Версия 3.0\n" + usage},
      {{"/?"}, 3, usage},
      {{"/i:in.dat"}, 3, usage},  // a file name and nothing else
      {{"/o:out.dat"}, 3, usage},
      {{"/n:7", "/o:x"}, 3, usage},
      {{"/i", "/o:copy.dat"}, 0, "Ввод данных из файла BAZA\\KVT_ATS.DAT\n"},  // the default input
      {{"/i:none.dat", "/o:x.dat"}, 32, "ReadFilParam -- Ошибка чтения файла none.dat, строка 0\n"},
      {{"/i:bad.dat", "/o:x.dat"}, 37, "ReadFilParam -- Нарушение структуры файла bad.dat, строка 4\n"},
      {{"/i:bad.dat", "/o:x.dat"}, 37, "ReadFilParam -- Нарушение структуры файла bad.dat, строка 4\n"},
      {{"/i", "/o:nodir\\x.dat"}, 38, "\nWriteFile -- Ошибка доступа к файлу nodir\\x.dat\n\nWriteFile -- "},
      {{"/n:1", "/o:x.dat"}, 4, "\nAskNomPort -- Ошибка COM : статус\n"},
      {{"/d", "/o:x.dat"}, 7, "\nMainBox -- "},  // no terminal for the screen
  };
  for (const auto& c : cases) {
    const RunResult r = Prog(dir.path, dir / "none", c.args);
    EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args[0]) << "\n" << r.out;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
  EXPECT_EQ(Slurp(dir / "copy.dat"), Golden(kVersions[2]));
  EXPECT_FALSE(fs::exists(dir / "x.dat"));
}

}  // namespace
}  // namespace kvt::e2e
