// The trunk-line table's editor: its window under the nine caption lines,
// the columns each software version lets the user edit, the checks of the
// flags and the line type, and the city numbers' file read at opening and
// replaced when the changes are kept.
#include "stnprog/editors/sl_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor_rig.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;
namespace fs = std::filesystem;

const char* const kCityFile = "BAZA/GORNOMSL.KVT";

// The editor's rig in a folder of its own holding BAZA, where the city
// numbers' file lives.
struct SlRig : EditorRig {
  SlRig() : old(fs::current_path()) {
    fs::current_path(dir.path);
    fs::create_directory("BAZA");
  }
  ~SlRig() { fs::current_path(old); }
  void Edit() { EditTrunkLines(tables->sl, env, colors); }

  testing::TempDir dir;
  fs::path old;
};

using testing::Slurp;
using testing::Spit;
using testing::WithRows;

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

// The editor over six trunk lines as ShowsTheLinesUnderTheCaption fills
// them: the caption, the six rows, the cursor on line 1's number.
const std::vector<std::string> kSixLines = {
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
};
const std::vector<std::string> kSixLinesAttrs = {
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
};

// A typical exchange with something in every column: the city numbers from
// their file, a flag set in each flag column, exit digits, line types and
// dial buffers. The caption's junctions meet the column lines; the dial
// buffer's column is cut before the border. The cursor on line 1's number.
TEST(SlEdit, ShowsTheLinesUnderTheCaption) {
  SlRig rig;
  Spit(kCityFile, CityFile({"2345601", "2345602", "", "2345604", "2345605", "2345606"}));
  SlTbl& sl = rig.tables->sl;
  sl.Line[0].BanOutAll = sl.Line[1].BanOut9 = sl.Line[2].BanOffT27 = sl.Line[3].FaxMode = sl.Line[4].NoTariffIn = 1;
  sl.Line[5].ExitDigit = '0';
  sl.Line[1].LineType = 2;
  sl.Line[2].LineType = 3;
  sl.Line[0].DialBuffer = "12345678";
  sl.Line[3].DialBuffer = "9       ";
  rig.h.PushSnapshot();
  rig.Edit();
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  EXPECT_TRUE(ScreenIs(rig.Shot(0), kSixLines, kSixLinesAttrs));
  EXPECT_EQ(rig.Shot(0).CursorRow(), 16);
  EXPECT_EQ(rig.Shot(0).CursorCol(), 4);
}

// An exchange of four trunk lines: four rows, the window four rows shorter.
TEST(SlEdit, OneRowPerTrunkLine) {
  SlRig rig;
  rig.tables->sl.Rows = 4;
  rig.h.PushSnapshot();
  rig.Edit();
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  EXPECT_TRUE(
      ScreenIs(rig.Shot(0),
               WithRows(kSixLines,
                        {
                            {16, "   ║          │01+│     │     │     │      │      │  8  │ 1 │               ║   "},
                            {17, "   ║          │02+│     │     │     │      │      │  8  │ 1 │               ║   "},
                            {18, "   ║          │03+│     │     │     │      │      │  8  │ 1 │               ║   "},
                            {19, "   ║          │04+│     │     │     │      │      │  8  │ 1 │               ║   "},
                            {20, "   ╚════════════════════════════════════════════════════════════════════════╝   "},
                            {21, "                                                                                "},
                            {22, "                                                                                "},
                        }),
               WithRows(kSixLinesAttrs,
                        {
                            {21, ".....ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss."},
                            {22, "................................................................................"},
                            {23, "................................................................................"},
                        })));
}

// Right from the city number until it stops: the screen columns the cursor
// reaches. Up to 10.0 only the three restrictions; above it the fax mode, the
// exit digit, the line type and the dial buffer; above 12.2 also the
// charging of incoming calls.
TEST(SlEdit, VersionDecidesTheEditableColumns) {
  // Text columns: number 4, 11+ 21, 12+ 27, 13+ 33, 14+ 40, 15+ 47, 8_+ 53,
  // 9_+ 58, dial buffer 65.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"10.0", {4, 21, 27, 33}},
      {"10.5", {4, 21, 27, 33, 40, 53, 58, 65}},
      {"12.1", {4, 21, 27, 33, 40, 53, 58, 65}},
      {"12.2", {4, 21, 27, 33, 40, 53, 58, 65}},
      {"12.3", {4, 21, 27, 33, 40, 47, 53, 58, 65}},
  };
  for (const auto& [version, expected] : cases) {
    SlRig rig;
    rig.Version(version);
    std::vector<int> reached;
    auto note = [&] {
      const int col = rig.h.Shown().CursorCol();
      if (reached.empty() || reached.back() != col) reached.push_back(col);
    };
    rig.h.PushCall(note);
    for (int i = 0; i < 10; ++i) {
      rig.h.PushKey(key::kRight);
      rig.h.PushCall(note);
    }
    rig.Edit();
    EXPECT_EQ(reached, expected) << version;
  }
}

// What is typed into line 1's cell of a column (reached by the keys given),
// then Enter: the flags take 1, 0 or a blank, the line type 1 to 3; anything
// else shows the column's message and keeps the field open.
TEST(SlEdit, ChecksFlagsAndLineType) {
  const std::string flagMessage = "Разрешен ввод 1,0 или пробела", typeMessage = "Тип СЛ от 1 до 3";
  struct Case {
    std::vector<uint16_t> keys;
    bool flag;  // the 11+ column, else the line type
    bool refused;
    int16_t stored;
  };
  const std::vector<uint16_t> toFlag = {key::kRight}, toType = {key::kCtrlEnd, key::kLeft};
  const std::vector<uint16_t> blank = {key::kEnter, key::kDelete};
  const Case cases[] = {
      {{'2'}, true, true, 1},   {{'9'}, true, true, 1},   {{'0'}, true, false, 0}, {{'1'}, true, false, 1},
      {blank, true, false, 0},  {{'4'}, false, true, 2},  {{'0'}, false, true, 2}, {blank, false, true, 2},
      {{'1'}, false, false, 1}, {{'3'}, false, false, 3},
  };
  for (const Case& c : cases) {
    SlRig rig;
    SlTbl& sl = rig.tables->sl;
    sl.Line[0].BanOutAll = 1;
    sl.Line[0].LineType = 2;
    for (uint16_t k : c.flag ? toFlag : toType) rig.h.PushKey(k);
    for (uint16_t k : c.keys) rig.h.PushKey(k);
    rig.h.PushKey(key::kEnter);
    rig.h.PushSnapshot();
    if (c.refused) rig.h.PushKeys({key::kEsc, key::kEsc});  // the message, then the field: its old text
    rig.h.PushKey(key::kCtrlW);
    rig.Edit();
    const std::string label =
        std::string(c.flag ? "11+" : "9_+") + " stored " + std::to_string(c.stored) + (c.refused ? " refused" : "");
    ASSERT_EQ(rig.h.Snapshots().size(), 1u) << label;
    EXPECT_EQ(Shows(rig.Shot(0), flagMessage), c.flag && c.refused) << label;
    EXPECT_EQ(Shows(rig.Shot(0), typeMessage), !c.flag && c.refused) << label;
    EXPECT_EQ(c.flag ? sl.Line[0].BanOutAll : sl.Line[0].LineType, c.stored) << label;
    EXPECT_EQ(rig.h.Pending(), 0u) << label;
  }
}

// The exit digit takes a digit only: the exchange has no blank for it, and
// the parameter file none at its column.
TEST(SlEdit, ExitDigitIsADigit) {
  const struct {
    std::vector<uint16_t> keys;
    bool refused;
    char stored;
  } cases[] = {
      {{'5'}, false, '5'},
      {{'0'}, false, '0'},
      {{key::kEnter, key::kDelete}, true, '8'},
      {{key::kEnter, ' '}, true, '8'},
  };
  for (const auto& c : cases) {
    SlRig rig;
    rig.h.PushKeys({key::kRight, key::kRight, key::kRight, key::kRight, key::kRight});
    for (uint16_t k : c.keys) rig.h.PushKey(k);
    rig.h.PushKey(key::kEnter);
    rig.h.PushSnapshot();
    if (c.refused) rig.h.PushKeys({key::kEsc, key::kEsc});
    rig.h.PushKey(key::kCtrlW);
    rig.Edit();
    ASSERT_EQ(rig.h.Snapshots().size(), 1u) << c.stored;
    EXPECT_EQ(Shows(rig.Shot(0), "Разрешен ввод цифры от 0 до 9"), c.refused) << c.stored;
    EXPECT_EQ(rig.tables->sl.Line[0].ExitDigit, c.stored);
    EXPECT_EQ(rig.h.Pending(), 0u);
  }
}

// A city-number file that is a FIFO reads as missing: the editor opens
// without waiting for a writer, and keeps the rows it held.
TEST(SlEdit, CityFileThatIsAFifoReadsAsMissing) {
  SlRig rig;
  ASSERT_EQ(mkfifo(kCityFile, 0644), 0);
  rig.tables->sl.Line[0].CityNumber = Row("1234567");
  rig.h.PushKey(key::kEsc);
  rig.Edit();
  EXPECT_EQ(rig.tables->sl.Line[0].CityNumber, Row("1234567"));
  EXPECT_EQ(rig.h.Pending(), 0u);
}

// One change in every kind of column, kept: the city number, a flag by the
// space bar, the exit digit, the line type and the dial buffer (the cut
// column) reach the table, the city number its file; discarded, neither.
TEST(SlEdit, KeptEditReachesTheTableAndTheFileDiscardedDoesNot) {
  for (bool keep : {true, false}) {
    SlRig rig;
    const std::string before = CityFile({"1111111", "2222222"});
    Spit(kCityFile, before);
    rig.h.PushKeys({key::kDown});
    rig.h.PushText("5551234");
    rig.h.PushKeys({key::kEnter, key::kRight, key::kSpace, key::kRight, key::kRight, key::kRight, key::kRight, '0',
                    key::kEnter, key::kRight, '3', key::kEnter, key::kRight, '9', '8', '7', key::kEnter});
    keep ? rig.Keep() : rig.Discard();
    rig.Edit();
    const SlTbl& sl = rig.tables->sl;
    EXPECT_EQ(rig.h.Pending(), 0u) << keep;
    EXPECT_EQ(sl.Line[1].CityNumber, keep ? "5551234   " : "2222222   ") << keep;
    EXPECT_EQ(sl.Line[1].BanOutAll, keep ? 1 : 0) << keep;
    EXPECT_EQ(sl.Line[1].ExitDigit, keep ? '0' : '8') << keep;
    EXPECT_EQ(sl.Line[1].LineType, keep ? 3 : 1) << keep;
    EXPECT_EQ(sl.Line[1].DialBuffer, keep ? "987     " : "        ") << keep;
    EXPECT_EQ(Slurp(kCityFile), keep ? CityFile({"1111111", "5551234", "", "", "", ""}) : before) << keep;
  }
}

// The file read at opening, then Ctrl-W (kept, nothing changed): the rows it
// gives, the others keep what they held; the file written back has six rows.
TEST(SlEdit, ReadsCityNumbersFromTheirFile) {
  struct Case {
    const char* name;
    bool exists;
    std::string bytes;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> held = {"1", "2", "3", "4", "5", "6"};
  const Case cases[] = {
      {"missing", false, "", held},
      {"two lines", true, "2345601\r\n2345602\r\n", {"2345601", "2345602", "3", "4", "5", "6"}},
      {"long line", true, "12345678901234\r\n555\r\n", {"1234567890", "555", "3", "4", "5", "6"}},
      {"no last line end", true, "111\n222", {"111", "222", "3", "4", "5", "6"}},
      {"empty lines", true, "\r\n\r\n333\r\n", {"", "", "333", "4", "5", "6"}},
      {"eight lines of a wider file", true, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n", {"1", "2", "3", "4", "5", "6"}},
      {"empty", true, "", held},
  };
  for (const Case& c : cases) {
    SlRig rig;
    SlTbl& sl = rig.tables->sl;
    for (int i = 0; i < SlTbl::kRows; ++i) sl.Line[i].CityNumber = Row(held[static_cast<std::size_t>(i)]);
    if (c.exists) Spit(kCityFile, c.bytes);
    rig.h.PushKey(key::kCtrlW);
    rig.Edit();
    for (int i = 0; i < SlTbl::kRows; ++i)
      EXPECT_EQ(sl.Line[i].CityNumber, Row(c.rows[static_cast<std::size_t>(i)])) << c.name << " row " << i;
    EXPECT_EQ(Slurp(kCityFile), CityFile(c.rows)) << c.name;
  }
}

// Four trunk lines on screen: the file still holds a row for every trunk
// line an exchange may have.
TEST(SlEdit, FileKeepsEveryRowForFewerLines) {
  SlRig rig;
  rig.tables->sl.Rows = 4;
  Spit(kCityFile, CityFile({"1", "2", "3", "4", "5", "6"}));
  rig.h.PushText("9");
  rig.h.PushKey(key::kEnter);
  rig.h.PushKey(key::kCtrlW);
  rig.Edit();
  EXPECT_EQ(Slurp(kCityFile), CityFile({"9", "2", "3", "4", "5", "6"}));
}

// The six lines an older program wrote come back as they were.
TEST(SlEdit, SixLineFileStaysSixLines) {
  SlRig rig;
  const std::string older = CityFile({"2345601", "2345602", "", "2345604", "2345605", "2345606"});
  Spit(kCityFile, older);
  rig.h.PushKey(key::kCtrlW);
  rig.Edit();
  EXPECT_EQ(Slurp(kCityFile), older);
}

// BAZA may not be written: the kept changes are in the table, the old file
// stays and a message says the numbers were not saved. Run as an
// unprivileged user (root writes anywhere).
TEST(SlEdit, UnwritableFolderKeepsTheOldFileAndSaysSo) {
  SlRig rig;
  const std::string before = CityFile({"1111111", "2222222"});
  Spit(kCityFile, before);
  chmod("BAZA", 0555);
  auto run = [&] {
    rig.h.PushText("5551234");
    rig.h.PushKey(key::kEnter);
    rig.Keep();
    rig.h.PushSnapshot();
    rig.h.PushKey(key::kEnter);
    rig.Edit();
    return rig.h.Snapshots().size() == 1 &&
           Shows(rig.Shot(0), "Городские номера СЛ не записаны в файл BAZA\\GORNOMSL.KVT") &&
           rig.tables->sl.Line[0].CityNumber == "5551234   " && rig.h.Pending() == 0 && textwin::WindowCount() == 0;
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
