// One whole dialog session of stnprog in a real terminal (tmux) against
// stnsim: the tables read from the exchange, a cell edited in every table
// editor (the trunk line's by mouse), the exchange programmed and the
// parameter file saved; then the exchange's tables (its state file) and the
// file's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "e2e_rig.h"
#include "support/tmux_session.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

// The exchange's tables in its state file, by read request code, as hex
// texts without the zero bytes at their end (the line does not carry them).
std::map<std::string, std::string> StateTables(const std::string& stateFile) {
  std::map<std::string, std::string> tables;
  for (const std::string& line : CrLfLines(Slurp(stateFile))) {
    std::istringstream in(line);
    std::string tag, code, hex;
    in >> tag >> code;
    if (tag != "table") continue;
    std::getline(in, hex);
    while (!hex.empty() && hex.back() == ' ') hex.pop_back();
    while (hex.size() >= 3 && hex.compare(hex.size() - 3, 3, " 00") == 0) hex.resize(hex.size() - 3);
    tables[code] = hex;
  }
  return tables;
}

// Replaces the bytes of a hex text from byte `at` on.
void Patch(std::string& hex, std::size_t at, const std::string& bytes) { hex.replace(1 + 3 * at, bytes.size(), bytes); }

// The file line `was` (UTF-8, without its line end) replaced by `now`.
void ReplaceLine(std::string& file, const std::string& was, const std::string& now) {
  const std::string from = "\r\n" + text::FromUtf8(was) + "\r\n";
  const std::size_t at = file.find(from);
  ASSERT_NE(at, std::string::npos) << was;
  file.replace(at, from.size(), "\r\n" + text::FromUtf8(now) + "\r\n");
}

// Keys one at a time, each after the screen shows what the one before did.
struct Session {
  TmuxSession& t;
  ::testing::AssertionResult Failed(const std::string& what) {
    return ::testing::AssertionFailure() << what << "\n" << t.Text();
  }
  ::testing::AssertionResult Open(const std::string& quick, const std::string& title, int row, int col) {
    t.SendText(quick);
    if (!t.WaitFor(title)) return Failed("no " + title);
    if (!t.WaitCursor(row, col)) return Failed(title + ": cursor not at its first cell");
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Move(const std::string& key, int row, int col) {
    t.SendKeys({key});
    if (!t.WaitCursor(row, col))
      return Failed(key + ": cursor not at " + std::to_string(row) + "," + std::to_string(col));
    return ::testing::AssertionSuccess();
  }
  // Types into the cell (the first character opens its editor) and ends
  // the field with Enter; the screen then shows `shown`.
  ::testing::AssertionResult Type(const std::string& text, const std::string& shown) {
    t.SendText(text);
    t.SendKeys({"Enter"});
    if (!t.WaitFor(shown)) return Failed("not shown: " + shown);
    return ::testing::AssertionSuccess();
  }
  // Ctrl-W: the table kept as it is now.
  ::testing::AssertionResult Keep(const std::string& title) {
    t.SendKeys({"C-w"});
    if (!t.WaitGone(title)) return Failed("still open: " + title);
    return ::testing::AssertionSuccess();
  }
};

TEST(StnprogEditors, EveryTableEditedProgrammedAndSaved) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  fs::create_directory(dir / "baza");
  Exchange x(dir.path, {"--speed", "19200", "--flags", "1"});
  ASSERT_TRUE(x.Started());
  const std::map<std::string, std::string> before = StateTables(x.State());
  ASSERT_EQ(before.size(), 52u);  // every table but the unused trunk lines 7 and 8
  TmuxSession::Options o;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = x.Slave();
  TmuxSession t("'" + Bin("stnprog") + "' /d /n:1 /o", o);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor(" Коррекция  таблиц ", 15000)) << t.Text();
  Session s{t};

  // T12 from 3 steps to 7.
  ASSERT_TRUE(s.Open("В", "[ Временные параметры  ]", 8, 15));
  ASSERT_TRUE(s.Type("7 ", "T12 │     7   │10 сек"));  // right-aligned with the others once accepted
  ASSERT_TRUE(s.Keep("[ Временные параметры  ]"));
  // Extension 20 forwarded to 25.
  ASSERT_TRUE(s.Open("П", "[ Переадресация ]", 6, 32));
  ASSERT_TRUE(s.Type("25", "    20   │     25    │"));
  ASSERT_TRUE(s.Keep("[ Переадресация ]"));
  // Trunk line 1's outgoing calls barred, by mouse: a click moves the cursor
  // to the cell, a click on it opens its editor.
  ASSERT_TRUE(s.Open("а", "[ Параметры СЛ ]", 16, 4));
  ASSERT_TRUE(t.Click(16, 21));
  ASSERT_TRUE(t.WaitCursor(16, 21)) << t.Text();
  ASSERT_TRUE(t.Click(16, 21));
  ASSERT_TRUE(s.Type("1", "│01+│  1  │"));
  ASSERT_TRUE(s.Keep("[ Параметры СЛ ]"));
  // Trunk line 1's first direction row gets extension 22 beside 20.
  t.SendText("Н");
  ASSERT_TRUE(t.WaitFor(" Наведение ")) << t.Text();
  ASSERT_TRUE(s.Open("1", "[ Наведение СЛ1  ]", 10, 28));
  ASSERT_TRUE(s.Move("Right", 10, 33));
  ASSERT_TRUE(s.Type("22", " 1 │ 20 │ 22 │"));
  ASSERT_TRUE(s.Keep("[ Наведение СЛ1  ]"));
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitGone(" Наведение ")) << t.Text();
  // Extension 21's priority from 1 to 7.
  ASSERT_TRUE(s.Open("У", "[ Установки АЛ ]", 5, 40));
  ASSERT_TRUE(s.Move("Right", 5, 43));
  ASSERT_TRUE(s.Move("C-PageDown", 5, 43));
  for (int row = 6; row <= 20; ++row) ASSERT_TRUE(s.Move("Down", row, 43));
  ASSERT_TRUE(s.Type("7", "Приоритет                            │0 │7 │2 │"));
  ASSERT_TRUE(s.Keep("[ Установки АЛ ]"));
  // Code 073 of the common phonebook gets 123.
  ASSERT_TRUE(s.Open("О", "[ Общая записная книжка ]", 9, 12));
  for (int row = 10; row <= 12; ++row) ASSERT_TRUE(s.Move("Down", row, 12));
  ASSERT_TRUE(s.Type("123", " 073 │123             │"));
  ASSERT_TRUE(s.Keep("[ Общая записная книжка ]"));
  // Alarm number 000 from 01 to 102.
  ASSERT_TRUE(s.Open("х", "[ Номера охранной сигнализации]", 9, 36));
  ASSERT_TRUE(s.Type("102", "│     102                   ║"));
  ASSERT_TRUE(s.Keep("[ Номера охранной сигнализации]"));

  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Программировать станцию:")) << t.Text();
  t.SendKeys({"Enter"});  // " Да "
  ASSERT_TRUE(t.WaitFor("Имя файла хранения параметров :", 15000)) << t.Text();
  t.SendKeys({"Enter"});
  EXPECT_EQ(t.WaitExit(5000), 0) << t.Text();
  x.Stop();

  std::map<std::string, std::string> expected = before;
  Patch(expected["09"], 2, "30 02");  // 7 steps of 10 s, in eighths of a second
  Patch(expected["0A"], 0, "06");     // extension 20 to the sixth extension
  Patch(expected["18"], 0, "01");     // bit 0: outgoing calls barred
  Patch(expected["10"], 0, "05");     // row 0: extensions 20 and 22
  Patch(expected["21"], 4, "07");     // the priority
  expected["0C"] = " 23 45 67 80 23 45 67 90 84 95 12 34 56 70 12 30";
  Patch(expected["0F"], 0, "1A 20");  // 1, 0, 2 and the end code
  const std::map<std::string, std::string> after = StateTables(x.State());
  for (const auto& [code, hex] : expected) EXPECT_EQ(after.at(code), hex) << "table " << code;

  std::string file = Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat");
  ReplaceLine(file, "T12 00:10:00 03 -  Время между цифрами при наборе",
              "T12 00:10:00 07 -  Время между цифрами при наборе");
  ReplaceLine(file, "20 20", "20 25");
  ReplaceLine(file, "0 00000000 9 1 8       ", "0 10000000 9 1 8       ");
  ReplaceLine(file, "% 04 001\r\n;\r\n00 20 00 00 00 00 00", "% 04 001\r\n;\r\n00 20 22 00 00 00 00");
  ReplaceLine(file, "21 00000000 00000000 00100000 00000000 01   ", "21 00000000 00000000 00100000 00000000 07   ");
  ReplaceLine(file, "072 84951234567     ", "072 84951234567     \r\n073 123             ");
  ReplaceLine(file, "001 01              ", "001 102             ");
  ReplaceLine(file, "; Конец файла, строк данных: 132, символов: 3335",
              "; Конец файла, строк данных: 133, символов: 3355");
  EXPECT_EQ(Slurp(dir / "baza/KVT_ATS.DAT"), file);
  std::string blankRows;
  for (int i = 0; i < 6; ++i) blankRows += std::string(10, ' ') + "\r\n";
  EXPECT_EQ(Slurp(dir / "baza/GORNOMSL.KVT"), blankRows);  // the city numbers, kept on this PC
}

}  // namespace
}  // namespace kvt::e2e
