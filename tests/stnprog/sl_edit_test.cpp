// The trunk-line table's editor: its window under the nine caption lines,
// the columns each software version lets the user edit, the checks of the
// flags and the line type, and the city numbers' file read at opening and
// replaced when the changes are kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editor_rig.h"
#include "support/files.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;
namespace fs = std::filesystem;

const std::initializer_list<uint16_t> kSave = {key::kEsc, key::kEnter};
const std::initializer_list<uint16_t> kDiscard = {key::kEsc, key::kRight, key::kEnter};
const char* const kCityFile = "BAZA/GORNOMSL.KVT";

using testing::Slurp;
using testing::Spit;

// The editor in the rig's folder, which holds BAZA, where the city numbers'
// file lives.
struct SlEdit : EditorRig {
  SlEdit() { fs::create_directory("BAZA"); }
  void Edit() { t.sl.Edit(env, colors); }
};

// A city number as a row holds it: 10 characters, blank-padded.
std::string Row(std::string number) {
  number.resize(SlTbl::kCityChars, ' ');
  return number;
}

// The file as the editor writes it: one row a line, DOS line ends.
std::string CityFile(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += Row(row) + "\r\n";
  return out;
}

// A typical exchange with something in every column: the city numbers from
// their file, a flag set in each flag column, exit digits, line types and
// dial buffers. The caption's junctions meet the column lines; the dial
// buffer's column is cut before the border. The cursor on line 1's number.
TEST_F(SlEdit, ShowsTheLinesUnderTheCaption) {
  Spit(kCityFile, CityFile({"2345601", "2345602", "", "2345604", "2345605", "2345606"}));
  SlTbl& sl = t.sl;
  sl.BanOutAll[0] = sl.BanOut9[1] = sl.BanOffT27[2] = sl.FaxMode[3] = sl.NoTariffIn[4] = 1;
  sl.ExitDigit[5] = '0';
  sl.LineType[1] = 2;
  sl.LineType[2] = 3;
  sl.DialBuffer[0] = "12345678";
  sl.DialBuffer[3] = "9       ";
  h.PushSnapshot();
  Edit();
  ASSERT_EQ(h.Snapshots().size(), 1u);
  EXPECT_TRUE(ScreenIs(Shot(0),
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "   ╔═[■]════════════════════════════════════════════════════[ Параметры СЛ ]╗   ",
                           "   ║ ─────────┬───┬─────────────────┬──────┬──────┬─────┬───┬───────────────║   ",
                           "   ║          │   │      ЗАПРЕТ     │      │Запрет│Выход│   │               ║   ",
                           "   ║          │   ├───────────┬─────┤      │тари- │  в  │   │               ║   ",
                           "   ║ Городской│   │ исходящей │     │Режим │фика- │ меж-│Тип│    Буфер      ║   ",
                           "   ║   номер  │ L │   связи   │Откл.│'Факс'│ ции  │город│ СЛ│дополнительного║   ",
                           "   ║          │   ├─────┬─────┤через│      │ вход.│ для │   │    набора     ║   ",
                           "   ║          │   │Общий│через│ Т27 │      │разго-│ ГАТС│   │               ║   ",
                           "   ║          │   │     │ '9' │     │      │ воров│     │   │               ║   ",
                           "   ║          │   ├─────┼─────┼─────┼──────┼──────┼─────┼───┤               ║   ",
                           "   ║          │   │ 11+ │ 12+ │ 13+ │ 14+  │ 15+  │ 8_+ │9_+│               ║   ",
                           "   ╠══════════╪═══╪═════╪═════╪═════╪══════╪══════╪═════╪═══╪═══════════════╣   ",
                           "   ║2345601   │01+│  1  │     │     │      │      │  8  │ 1 │    12345678   ║   ",
                           "   ║2345602   │02+│     │  1  │     │      │      │  8  │ 2 │               ║   ",
                           "   ║          │03+│     │     │  1  │      │      │  8  │ 3 │               ║   ",
                           "   ║2345604   │04+│     │     │     │   1  │      │  8  │ 1 │    9          ║   ",
                           "   ║2345605   │05+│     │     │     │      │   1  │  8  │ 1 │               ║   ",
                           "   ║2345606   │06+│     │     │     │      │      │  0  │ 1 │               ║   ",
                           "   ╚════════════════════════════════════════════════════════════════════════╝   ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "...gggmgggggggggggggggggggggggggggggggggggggggggggggggggggggttttttttttttttttg...",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           ".....ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss.",
                           "................................................................................",
                       }));
  EXPECT_EQ(Shot(0).CursorRow(), 16);
  EXPECT_EQ(Shot(0).CursorCol(), 4);
}

// An exchange of four trunk lines: four rows, the window four rows shorter.
TEST_F(SlEdit, OneRowPerTrunkLine) {
  t.sl.Rows = 4;
  h.PushSnapshot();
  Edit();
  ASSERT_EQ(h.Snapshots().size(), 1u);
  EXPECT_TRUE(ScreenIs(Shot(0),
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "   ╔═[■]════════════════════════════════════════════════════[ Параметры СЛ ]╗   ",
                           "   ║ ─────────┬───┬─────────────────┬──────┬──────┬─────┬───┬───────────────║   ",
                           "   ║          │   │      ЗАПРЕТ     │      │Запрет│Выход│   │               ║   ",
                           "   ║          │   ├───────────┬─────┤      │тари- │  в  │   │               ║   ",
                           "   ║ Городской│   │ исходящей │     │Режим │фика- │ меж-│Тип│    Буфер      ║   ",
                           "   ║   номер  │ L │   связи   │Откл.│'Факс'│ ции  │город│ СЛ│дополнительного║   ",
                           "   ║          │   ├─────┬─────┤через│      │ вход.│ для │   │    набора     ║   ",
                           "   ║          │   │Общий│через│ Т27 │      │разго-│ ГАТС│   │               ║   ",
                           "   ║          │   │     │ '9' │     │      │ воров│     │   │               ║   ",
                           "   ║          │   ├─────┼─────┼─────┼──────┼──────┼─────┼───┤               ║   ",
                           "   ║          │   │ 11+ │ 12+ │ 13+ │ 14+  │ 15+  │ 8_+ │9_+│               ║   ",
                           "   ╠══════════╪═══╪═════╪═════╪═════╪══════╪══════╪═════╪═══╪═══════════════╣   ",
                           "   ║          │01+│     │     │     │      │      │  8  │ 1 │               ║   ",
                           "   ║          │02+│     │     │     │      │      │  8  │ 1 │               ║   ",
                           "   ║          │03+│     │     │     │      │      │  8  │ 1 │               ║   ",
                           "   ║          │04+│     │     │     │      │      │  8  │ 1 │               ║   ",
                           "   ╚════════════════════════════════════════════════════════════════════════╝   ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "...gggmgggggggggggggggggggggggggggggggggggggggggggggggggggggttttttttttttttttg...",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           "...ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss.",
                           ".....ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss.",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                       }));
}

// Right from the city number until it stops: the screen columns the cursor
// reaches (number 4, 11+ 21, 12+ 27, 13+ 33, 14+ 40, 15+ 47, 8_+ 53, 9_+ 58,
// dial buffer 65). Up to 10.0 only the three restrictions; above it the fax
// mode, the exit digit, the line type and the dial buffer; above 12.2 also
// the charging of incoming calls.
using VersionCase = std::pair<const char*, std::vector<int>>;
const VersionCase kVersionCases[] = {
    {"10.0", {4, 21, 27, 33}},
    {"10.5", {4, 21, 27, 33, 40, 53, 58, 65}},
    {"12.1", {4, 21, 27, 33, 40, 53, 58, 65}},
    {"12.2", {4, 21, 27, 33, 40, 53, 58, 65}},
    {"12.3", {4, 21, 27, 33, 40, 47, 53, 58, 65}},
};
struct SlVersions : SlEdit, ::testing::WithParamInterface<VersionCase> {};

TEST_P(SlVersions, DecideTheEditableColumns) {
  const auto& [version, expected] = GetParam();
  Version(version);
  std::vector<int> reached;
  auto note = [&] {
    const int col = h.Shown().CursorCol();
    if (reached.empty() || reached.back() != col) reached.push_back(col);
  };
  h.PushCall(note);
  for (int i = 0; i < 10; ++i) {
    h.PushKey(key::kRight);
    h.PushCall(note);
  }
  Edit();
  EXPECT_EQ(reached, expected);
}
INSTANTIATE_TEST_SUITE_P(Walked, SlVersions, ::testing::ValuesIn(kVersionCases));

// What is typed into line 1's cell of a column, then Enter: the flags (11+,
// holding 1) take 1, 0 or a blank, the line type (holding 2) 1 to 3; anything
// else shows the column's message and keeps the field open.
struct CheckCase {
  bool flag;  // the 11+ column, else the line type
  std::vector<uint16_t> keys;
  bool refused;
  int16_t stored;
};
const std::vector<uint16_t> kBlank = {key::kEnter, key::kDelete};
const CheckCase kCheckCases[] = {
    {true, {'2'}, true, 1},   {true, {'9'}, true, 1},   {true, {'0'}, false, 0}, {true, {'1'}, false, 1},
    {true, kBlank, false, 0}, {false, {'4'}, true, 2},  {false, {'0'}, true, 2}, {false, kBlank, true, 2},
    {false, {'1'}, false, 1}, {false, {'3'}, false, 3},
};
struct SlChecks : SlEdit, ::testing::WithParamInterface<CheckCase> {};

TEST_P(SlChecks, FlagsAndLineType) {
  const CheckCase& c = GetParam();
  t.sl.BanOutAll[0] = 1;
  t.sl.LineType[0] = 2;
  if (c.flag)
    h.PushKey(key::kRight);
  else
    h.PushKeys({key::kCtrlEnd, key::kLeft});
  for (uint16_t k : c.keys) h.PushKey(k);
  h.PushKey(key::kEnter);
  h.PushSnapshot();
  if (c.refused) h.PushKeys({key::kEsc, key::kEsc});  // the message, then the field: its old text
  h.PushKey(key::kCtrlW);
  Edit();
  ASSERT_EQ(h.Snapshots().size(), 1u);
  EXPECT_EQ(Shows(Shot(0), "Разрешен ввод 1,0 или пробела"), c.flag && c.refused);
  EXPECT_EQ(Shows(Shot(0), "Тип СЛ от 1 до 3"), !c.flag && c.refused);
  EXPECT_EQ(c.flag ? t.sl.BanOutAll[0] : t.sl.LineType[0], c.stored);
  EXPECT_EQ(h.Pending(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Typed, SlChecks, ::testing::ValuesIn(kCheckCases));

// One change in every kind of column, kept: the city number, a flag by the
// space bar, the exit digit, the line type and the dial buffer (the cut
// column) reach the table, the city number its file; discarded, neither.
struct SlLeave : SlEdit, ::testing::WithParamInterface<bool> {};

TEST_P(SlLeave, KeptEditReachesTheTableAndTheFileDiscardedDoesNot) {
  const bool keep = GetParam();
  const std::string before = CityFile({"1111111", "2222222"});
  Spit(kCityFile, before);
  h.PushKeys({key::kDown});
  h.PushText("5551234");
  h.PushKeys({key::kEnter, key::kRight, key::kSpace, key::kRight, key::kRight, key::kRight, key::kRight, '0',
              key::kEnter, key::kRight, '3', key::kEnter, key::kRight, '9', '8', '7', key::kEnter});
  h.PushKeys(keep ? kSave : kDiscard);
  Edit();
  const SlTbl& sl = t.sl;
  EXPECT_EQ(h.Pending(), 0u);
  EXPECT_EQ(sl.CityNumber[1], keep ? "5551234   " : "2222222   ");
  EXPECT_EQ(sl.BanOutAll[1], keep ? 1 : 0);
  EXPECT_EQ(sl.ExitDigit[1], keep ? '0' : '8');
  EXPECT_EQ(sl.LineType[1], keep ? 3 : 1);
  EXPECT_EQ(sl.DialBuffer[1], keep ? "987     " : "        ");
  EXPECT_EQ(Slurp(kCityFile), keep ? CityFile({"1111111", "5551234", "", "", "", ""}) : before);
}
INSTANTIATE_TEST_SUITE_P(KeptOrNot, SlLeave, ::testing::Bool());

// The file read at opening, then Ctrl-W (kept, nothing changed): the rows it
// gives, the others keep what they held ("1" to "6"); the file written back
// has six rows.
struct CityCase {
  bool exists;
  std::string bytes;
  std::vector<std::string> rows;
};
const std::vector<std::string> kHeld = {"1", "2", "3", "4", "5", "6"};
const CityCase kCityCases[] = {
    {false, "", kHeld},                                                              // missing
    {true, "", kHeld},                                                               // empty
    {true, "2345601\r\n2345602\r\n", {"2345601", "2345602", "3", "4", "5", "6"}},    // two lines
    {true, "12345678901234\r\n555\r\n", {"1234567890", "555", "3", "4", "5", "6"}},  // a long line
    {true, "111\n222", {"111", "222", "3", "4", "5", "6"}},                          // no last line end
    {true, "\r\n\r\n333\r\n", {"", "", "333", "4", "5", "6"}},                       // empty lines
    {true, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", {"1", "2", "3", "4", "5", "6"}},   // seven lines
};
struct SlCityFile : SlEdit, ::testing::WithParamInterface<CityCase> {};

TEST_P(SlCityFile, ReadAtOpening) {
  const CityCase& c = GetParam();
  for (int i = 0; i < SlTbl::kRows; ++i) t.sl.CityNumber[i] = Row(kHeld[static_cast<std::size_t>(i)]);
  if (c.exists) Spit(kCityFile, c.bytes);
  h.PushKey(key::kCtrlW);
  Edit();
  for (int i = 0; i < SlTbl::kRows; ++i)
    EXPECT_EQ(t.sl.CityNumber[i], Row(c.rows[static_cast<std::size_t>(i)])) << "row " << i;
  EXPECT_EQ(Slurp(kCityFile), CityFile(c.rows));
}
INSTANTIATE_TEST_SUITE_P(Files, SlCityFile, ::testing::ValuesIn(kCityCases));

// Four trunk lines on screen: the file still holds six rows.
TEST_F(SlEdit, FileKeepsSixRowsForFewerLines) {
  t.sl.Rows = 4;
  Spit(kCityFile, CityFile({"1", "2", "3", "4", "5", "6"}));
  h.PushText("7");
  h.PushKey(key::kEnter);
  h.PushKey(key::kCtrlW);
  Edit();
  EXPECT_EQ(Slurp(kCityFile), CityFile({"7", "2", "3", "4", "5", "6"}));
}

// BAZA may not be written: the kept changes are in the table, the old file
// stays and a message says the numbers were not saved. Run as an
// unprivileged user (root writes anywhere).
TEST_F(SlEdit, UnwritableFolderKeepsTheOldFileAndSaysSo) {
  const std::string before = CityFile({"1111111", "2222222"});
  Spit(kCityFile, before);
  chmod("BAZA", 0555);
  auto run = [&] {
    h.PushText("5551234");
    h.PushKey(key::kEnter);
    h.PushKeys(kSave);
    h.PushSnapshot();
    h.PushKey(key::kEnter);
    Edit();
    return h.Snapshots().size() == 1 && Shows(Shot(0), "Городские номера СЛ не записаны в файл BAZA\\GORNOMSL.KVT") &&
           t.sl.CityNumber[0] == "5551234   " && h.Pending() == 0 && textwin::WindowCount() == 0;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(run());
  } else {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      _exit(run() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an unprivileged user";
  }
  chmod("BAZA", 0755);
  EXPECT_EQ(Slurp(kCityFile), before);
  EXPECT_EQ(std::distance(fs::directory_iterator("BAZA"), fs::directory_iterator{}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace kvt::stnprog
