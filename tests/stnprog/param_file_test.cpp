// The parameter file: what the writer makes, what the reader refuses (code
// 37 or 32 and the line number), and files read back into the same bytes.
#include "tables/param_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "text/cp866.h"

namespace kvt::stnprog {
namespace {

struct Read {
  Read(const std::string& text, StationEnv start = {}) : env(start) {
    std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (text.empty()) f = std::fopen("/dev/null", "rb");
    outcome = ReadParams(f, tables, env, [] { return true; });
    std::fclose(f);
  }
  Tables tables;
  StationEnv env;
  ReadOutcome outcome;
};

StationEnv Env(const char* version, int trunks = 6, int extensions = 32, bool intercom = false) {
  StationEnv e;
  e.Version = version;
  e.VerNum = VersionValue(version);
  e.VerMajor = static_cast<int>(e.VerNum);
  e.Trunks = trunks;
  e.Extensions = extensions;
  e.Intercom = intercom;
  return e;
}

// Tables holding something in every kind of field.
void Fill(Tables& t) {
  for (int r = 0; r < VrTbl::kRows; ++r) t.vr.Row[r].Value = static_cast<int16_t>(r % 11);
  t.pra.Row[0].Target = 25;
  t.pra.Row[31].Target = 20;
  t.sl.Line[1].BanOut9 = 1;
  t.sl.Line[2].FaxMode = 1;
  t.sl.Line[3].NoTariffIn = 1;
  t.sl.Line[4].ExitDigit = '0';
  t.sl.Line[5].LineType = 3;
  t.sl.Line[0].DialBuffer = "12 45   ";
  t.nav.Cell(0, 0, 0) = 20;
  t.nav.Cell(0, 1, 5) = 51;
  t.nav.Cell(4, 0, 2) = 36;
  t.nav.Cell(6, 0, 0) = 22;
  t.nav.Cell(3, 1, 0) = 30;  // first row empty: not written
  for (int k = 0; k < 32; ++k) {
    Extension& e = t.al.Rec[k];
    t.al.Columns[static_cast<std::size_t>(k % 20)].Field.SetValue(e, 1);
    e.Priority = static_cast<int16_t>(k % 3 == 0 ? Extension::kNoPriority : k % 10);
    e.DirectCall = k % 4 == 0 ? "  " : k % 4 == 1 ? "5 " : "12";
  }
  t.al.Rec[5].Phonebook.Entry[2] = "89161234567     ";
  t.al.Rec[31].Phonebook.Entry[9] = "1234567890123456";
  t.vn.Group[0].Entry[0].Number = "2345678         ";
  t.vn.Group[3].Entry[9].Number = "01              ";
}

TEST(ParamFileWriter, StartsWithTheTitleAndTheHeader) {
  Tables t;
  const std::string text = RenderParamFile(t, Env("12.2", 6, 32, true));
  const std::string start =
      ";      Параметры ЦЭК Korvalis\r\n;      Файл кончается строкой \"; Конец файла\"\r\n;\r\n% 00 000\r\n;\r\n06 "
      "032 1 01 12.2\r\n;\r\n% 01 000\r\n;\r\n"
      "T12 00:10:00 02 -  Время между цифрами при наборе\r\n"_cp;
  EXPECT_EQ(text.substr(0, std::string(start).size()), start);
  EXPECT_EQ(RenderParamFile(t, Env("10.5", 4, 16)).find("\r\n04 016 0\r\n"), 92u);
}

TEST(ParamFileWriter, LinesOfEachSection) {
  Tables t;
  Fill(t);
  const std::string v122 = RenderParamFile(t, Env("12.2", 6, 32, true));
  const std::string v121 = RenderParamFile(t, Env("12.1", 4, 20));
  const std::string v10 = RenderParamFile(t, Env("10.0", 6, 32));
  const struct {
    const std::string& text;
    const char* line;
    bool present;
  } cases[] = {
      {v122, "\r\n20 25\r\n", true},
      {v122, "\r\n0 00000000 8 1 12 45   \r\n", true},  // dial buffer with its blanks
      {v122, "\r\n2 00010000 8 1         \r\n", true},  // fax mode
      {v122, "\r\n4 00000000 0 1         \r\n", true},
      {v10, "\r\n1 01000000 8 1\r\n", true},  // short trunk line
      {v10, "\r\n2 00000000 8 1\r\n", true},  // fax mode is not in the short form
      {v122, "\r\n% 04 001\r\n;\r\n00 20 00 00 00 00 00\r\n01 00 00 00 00 00 51\r\n;\r\n", true},
      {v122, "% 04 004", false},  // its first row is empty
      {v122, "% 04 005\r\n;\r\n00 00 00 36 00 00 00\r\n;", true},
      {v122, "% 04 007\r\n;\r\n00 22 00 00 00 00 00\r\n", true},  // intercom present
      {v121, "% 04 007", false},
      {v121, "% 04 005", false},                                             // four trunk lines
      {v122, "\r\n20 10000000 00000000 00000000 00000000      \r\n", true},  // blank priority, blank direct call
      {v122, "\r\n21 01000000 00000000 00000000 00000000 01 5 \r\n", true},
      {v122, "\r\n34 00000000 00000000 00000000 10000000 04 12\r\n", true},  // row 14: bit 24
      {v121, "\r\n21 01000000 00000000 00000000 00000000 01\r\n", true},     // no direct call up to 12.1
      {v122, "\r\n% 06 001\r\n;\r\n070 2345678         \r\n", true},
      {v122, "\r\n% 06 004\r\n;\r\n010 01              \r\n", true},
      {v122, "% 06 002", false},
      {v122, "\r\n% 05 025\r\n;\r\n003 89161234567     \r\n", true},
      {v121, "% 05 051", false},  // extension 51 is not in an exchange of 20
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.find(c.line) != std::string::npos, c.present) << text::ToUtf8(c.line);
  // Phonebooks come last, after the external numbers.
  EXPECT_LT(v122.find("% 06 004"), v122.find("% 05 025"));
}

TEST(ParamFile, RoundTripGivesTheSameBytes) {
  for (const char* version : {"12.2", "12.1", "11.0", "10.0"}) {
    for (bool intercom : {false, true}) {
      Tables t;
      Fill(t);
      if (VersionValue(version) < 11)  // settings an old exchange does not have are not read back
        for (Extension& e : t.al.Rec) e.BanCallRequest = e.FaxMode = e.DirectTrunkExit = 0;
      const StationEnv env = Env(version, 6, 32, intercom);
      const std::string text = RenderParamFile(t, env);
      StationEnv start = Env(version);
      start.Trunks = 4;
      start.Extensions = 15;
      Read back(text, start);
      ASSERT_EQ(back.outcome.Code, 0) << version << " line " << back.outcome.LineNo;
      EXPECT_EQ(RenderParamFile(back.tables, back.env), text) << version << intercom;
      EXPECT_EQ(back.env.Trunks, 6);
      EXPECT_EQ(back.env.Intercom, intercom);
    }
  }
}

TEST(ParamFile, BlankPriorityReadsBackBlankWithItsDirectCall) {
  Tables t;
  t.al.Rec[0].DirectCall = "47";
  const std::string text = RenderParamFile(t, Env("12.2"));
  EXPECT_NE(text.find("\r\n20 00000000 00000000 00000000 00000000    47\r\n"), std::string::npos);
  Read back(text);
  ASSERT_EQ(back.outcome.Code, 0);
  EXPECT_EQ(back.tables.al.Rec[0].Priority, Extension::kNoPriority);
  EXPECT_EQ(back.tables.al.Rec[0].DirectCall, "47");
}

const std::string kHead = "% 00 000\n06 032 1 01 12.2\n";

TEST(ParamFileReader, MalformedFilesGiveCode37AtTheirLine) {
  const std::string ext = "20 00000000 00000000 00000000 00000000 05 12\n";
  const struct {
    std::string text;
    int code, line;
  } cases[] = {
      {"", 37, 0},
      {"% 01 000\n" + kHead, 37, 1},
      {";\n\n% 00 001\n06 032 1\n", 37, 3},
      {"% 00 000\n", 37, 1},            // no header line
      {"% 00 000\n% 01 000\n", 37, 2},  // a section instead
      {"% 00 000\n09 032 1\n", 37, 2},  // nine trunk lines
      {"% 00 000\n-1 032 1\n", 37, 2},
      {"% 00 000\n06 000 1\n", 37, 2},  // no extension
      {"% 00 000\n06 033 1\n", 37, 2},
      {"% 00 000\n06 032 1 03 12.2\n", 37, 2},    // model 3
      {"% 00 000\n06 032 1 01 9.5\n", 37, 2},     // version below 10
      {"% 00 000\n06 032 1 01 12.345\n", 37, 2},  // longer than a version
      {"% 00 000\n06 032 1 01\n", 37, 2},
      {kHead + "% 01 000\nT12 00:10:00 0\n", 37, 4},          // fourteen characters
      {kHead + "% 01 000\nT12 00:10:00 32768 - x\n", 37, 4},  // more than a slot can give
      {kHead + "% 01 000\nT12 00:10:00 02 - x\nT13 00:01:00 -1 - x\n", 37, 5},
      {kHead + "% 02 000\n20 21\n52 20\n", 37, 5},
      {kHead + "% 02 000\n20 19\n", 37, 4},
      {kHead + "% 02 000\n20 2\n", 37, 4},            // four characters
      {kHead + "% 03 000\n6 00000000 8 1\n", 37, 4},  // trunk line 6 of 0-5
      {kHead + "% 03 000\n0 20000000 8 1\n", 37, 4},
      {kHead + "% 03 000\n0 00002000 8 1\n", 37, 4},  // fax mode flag
      {kHead + "% 03 000\n0 00000000 x 1\n", 37, 4},
      {kHead + "% 03 000\n0 00000000 8 4\n", 37, 4},
      {kHead + "% 03 000\n0 00000000 8\n", 37, 4},  // thirteen characters
      {kHead + "% 03 000\n0 000000\n", 37, 4},
      {kHead + "% 04 001\n00 20 21 00 00 00 52\n", 37, 4},
      {kHead + "% 04 001\n10 20 00 00 00 00 00\n", 37, 4},
      {kHead + "% 04 001\n00 20 00 00 00 00\n", 37, 4},  // nineteen characters
      {kHead + "% 04 008\n00 20 00 00 00 00 00\n", 37, 3},
      {kHead + "% 04 000\n", 37, 3},
      {kHead + "% 05 000\n19" + ext.substr(2), 37, 4},
      {kHead + "% 05 000\n" + ext.substr(0, 40) + "\n", 37, 4},  // forty characters
      {kHead + "% 05 052\n001 123\n", 37, 3},
      {kHead + "% 05 019\n", 37, 3},
      {kHead + "% 05 020\n011 123\n", 37, 4},                // entry 10
      {kHead + "% 05 020\n000 123\n", 37, 4},                // entry -1
      {kHead + "% 05 020\n001 12345678901234567\n", 37, 4},  // seventeen digits
      {kHead + "% 05 020\n01\n", 37, 4},
      {kHead + "% 06 005\n", 37, 3},
      {kHead + "% 06 001\n069 123\n", 37, 4},
      {kHead + "% 06 004\n;\n011 123\n", 37, 5},
      {kHead + "% 07 000\n", 37, 3},
      {kHead + "% 00 000\n06 032 1\n", 37, 3},  // a second header
  };
  for (const auto& c : cases) {
    Read r(c.text);
    EXPECT_EQ(r.outcome.Code, c.code) << c.text;
    EXPECT_EQ(r.outcome.LineNo, c.line) << c.text;
  }
}

TEST(ParamFileReader, ExtensionOutsideTheExchangeIsSkipped) {
  Read r(kHead + "% 05 000\n60 10000000 00000000 00000000 00000000 05 12\n");
  EXPECT_EQ(r.outcome.Code, 0);
  Read small("% 00 000\n06 016 1\n% 04 001\n00 35 00 00 00 00 00\n% 04 002\n00 36 00 00 00 00 00\n");
  EXPECT_EQ(small.outcome.Code, 37);  // 36 = 20 + Extensions
  EXPECT_EQ(small.outcome.LineNo, 6);
  EXPECT_EQ(small.tables.nav.Cell(0, 0, 0), 35);
}

TEST(ParamFileReader, FieldsTakenAsTheFileSays) {
  StationEnv start = Env("12.2");
  start.Model = 1;
  Read r(
      "% 00 000\n"
      "05 020 1\n"  // short header: model and version stay
      "% 01 000\n"
      "T12 00:10:00 00 - value 0 is taken\n"
      "% 02 000\n"
      "51 20\n"
      "% 03 000\n"
      "1 10111000 5 2 7654321\n"
      "2 01011000 3 3\n"  // fifteen characters: the dial buffer stays
      "% 05 000\n"
      "20 10100000 00000000 00000000 00000000 12 7\n"
      "21 00000000 00000000 00000000 00000000 07\n"
      "22 00000000 00000000 00000000 00000000    34\n"
      "% 06 004\n"
      "010 0123\n"
      "001\n"  // three characters change nothing
      "% 05 021\n"
      "003 55\n"
      "% 01 000\n"
      "T12 00:10:00 09 - sections may repeat\n"
      "T13 00:10:00 01 - last line without a line feed",
      start);
  ASSERT_EQ(r.outcome.Code, 0) << r.outcome.LineNo;
  EXPECT_EQ(r.env.Trunks, 5);
  EXPECT_EQ(r.env.Extensions, 20);
  EXPECT_TRUE(r.env.Intercom);
  EXPECT_EQ(r.env.Version, "12.2");
  const Tables& t = r.tables;
  EXPECT_EQ(t.vr.Row[0].Value, 9);
  EXPECT_EQ(t.vr.Row[1].Value, 5);  // not read: no line feed
  EXPECT_EQ(t.pra.Row[31].Target, 20);
  EXPECT_EQ(t.sl.Line[1].BanOutAll, 1);
  EXPECT_EQ(t.sl.Line[1].BanOut9, 0);
  EXPECT_EQ(t.sl.Line[1].NoTariffIn, 1);
  EXPECT_EQ(t.sl.Line[1].ExitDigit, '5');
  EXPECT_EQ(t.sl.Line[1].LineType, 2);
  EXPECT_EQ(t.sl.Line[1].DialBuffer, "7654321 ");
  EXPECT_EQ(t.sl.Line[2].DialBuffer, "        ");
  EXPECT_EQ(t.sl.Line[2].LineType, 3);
  EXPECT_EQ(t.al.Rec[0].BanSecondCall, 1);
  EXPECT_EQ(t.al.Rec[0].AllowGuard, 0);
  EXPECT_EQ(t.al.Rec[0].BanCallRequest, 1);
  EXPECT_EQ(t.al.Rec[0].Priority, 12);  // the exchange's own number
  EXPECT_EQ(t.al.Rec[0].DirectCall, "7 ");
  EXPECT_EQ(t.al.Rec[1].Priority, 7);
  EXPECT_EQ(t.al.Rec[1].DirectCall, "  ");  // the line ends before column 42
  EXPECT_EQ(t.al.Rec[2].Priority, Extension::kNoPriority);
  EXPECT_EQ(t.al.Rec[2].DirectCall, "34");
  EXPECT_EQ(t.vn.Group[3].Entry[9].Number, "0123            ");
  EXPECT_EQ(t.vn.Group[3].Entry[0].Number, std::string(16, ' '));
  EXPECT_EQ(t.al.Rec[1].Phonebook.Entry[2], "55              ");
}

TEST(ParamFileReader, OldVersionSkipsTheNewerSettings) {
  const std::string line = "20 11100000 00000000 11111100 00000000 01\n";
  Read old("% 00 000\n06 032 0 01 10.9\n% 05 000\n" + line);
  Read now("% 00 000\n06 032 0 01 11.0\n% 05 000\n" + line);
  ASSERT_EQ(old.outcome.Code, 0);
  EXPECT_EQ(old.tables.al.Rec[0].BanCallRequest, 0);  // bit 2
  EXPECT_EQ(old.tables.al.Rec[0].FaxMode, 0);         // bit 20
  EXPECT_EQ(old.tables.al.Rec[0].BanAutoRedial, 1);   // bit 19
  EXPECT_EQ(now.tables.al.Rec[0].BanCallRequest, 1);
  EXPECT_EQ(now.tables.al.Rec[0].DirectTrunkExit, 1);
}

TEST(ParamFileReader, ControlCharactersAndLongLines) {
  const std::string longComment = ";" + std::string(200, 'x') + "\n";  // 129 + the rest: two lines
  Read r("% 00 000\r\n06 032 1\r\n% 02 000\r\n" + longComment + "20 21\r\n");
  ASSERT_EQ(r.outcome.Code, 37);  // the rest of the comment is a line of its own
  EXPECT_EQ(r.outcome.LineNo, 5);
  Read ok("% 00 000\r\n06 032 1\r\n% 02 000\r\n2\t0 \t21\r\n");
  ASSERT_EQ(ok.outcome.Code, 0);
  EXPECT_EQ(ok.tables.pra.Row[0].Target, 21);  // tabs dropped before the columns count
}

// A section that holds no line for its table (an exchange of no trunk lines,
// a section cut off) ends its reading: the next section, or the file's end,
// follows it. Each case must end; the tables of the sections after it are read.
TEST(ParamFileReader, SectionsWithoutLinesEndTheirReading) {
  const std::string after = "% 02 000\n20 25\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no trunk lines, section with lines", "% 00 000\n00 032 0\n% 03 000\n0 00000000 8 1\n" + after},
      {"no trunk lines, empty section", "% 00 000\n00 032 0\n% 03 000\n" + after},
      {"empty timers", kHead + "% 01 000\n" + after},
      {"empty forwarding", kHead + "% 02 000\n" + after},
      {"empty trunk lines", kHead + "% 03 000\n" + after},
      {"empty direction", kHead + "% 04 001\n" + after},
      {"empty settings", kHead + "% 05 000\n" + after},
      {"empty phonebook", kHead + "% 05 020\n" + after},
      {"empty external numbers", kHead + "% 06 001\n" + after},
      {"empty section at the end", kHead + after + "% 03 000\n"},
      {"headers only", kHead + "% 01 000\n% 03 000\n% 05 000\n" + after},
  };
  for (const auto& c : cases) {
    Read r(c.text);
    EXPECT_EQ(r.outcome.Code, 0) << c.name;
    EXPECT_EQ(r.tables.pra.Row[0].Target, 25) << c.name;
  }
}

// Every size an exchange may report gives a header the reader takes back.
TEST(ParamFile, EverySizeOfExchangeReadsBack) {
  for (int trunks = 0; trunks <= 6; ++trunks) {
    for (int extensions : {1, 14, 15, 32}) {
      Tables t;
      Fill(t);
      const StationEnv env = Env("12.3", trunks, extensions, trunks % 2 == 1);
      const std::string text = RenderParamFile(t, env);
      Read back(text);
      ASSERT_EQ(back.outcome.Code, 0) << trunks << " " << extensions << " line " << back.outcome.LineNo;
      EXPECT_EQ(back.env.Trunks, trunks);
      EXPECT_EQ(back.env.Extensions, extensions);
      EXPECT_EQ(RenderParamFile(back.tables, back.env), text) << trunks << " " << extensions;
    }
  }
}

// Values the exchange's records carry beyond the editors' ranges come back
// as they were: timers of more than ten steps, priorities of two digits.
TEST(ParamFile, ValuesBeyondTheEditorsRangesReadBack) {
  Tables t;
  t.vr.Row[6].Value = 50;
  t.vr.Row[7].Value = 11;
  t.vr.Row[20].Value = 32767;
  t.al.Rec[0].Priority = 12;
  t.al.Rec[1].Priority = 15;
  t.al.Rec[2].Priority = 99;
  t.al.Rec[3].Priority = 5;
  t.al.Rec[0].DirectCall = "47";
  const std::string text = RenderParamFile(t, Env("12.2"));
  EXPECT_NE(text.find("\r\nT18 00:00:25 50 - "), std::string::npos);
  EXPECT_NE(text.find("\r\n20 00000000 00000000 00000000 00000000 12 47\r\n"), std::string::npos);
  Read back(text);
  ASSERT_EQ(back.outcome.Code, 0) << back.outcome.LineNo;
  EXPECT_EQ(back.tables.vr.Row[6].Value, 50);
  EXPECT_EQ(back.tables.vr.Row[7].Value, 11);
  EXPECT_EQ(back.tables.vr.Row[20].Value, 32767);
  EXPECT_EQ(back.tables.al.Rec[0].Priority, 12);
  EXPECT_EQ(back.tables.al.Rec[1].Priority, 15);
  EXPECT_EQ(back.tables.al.Rec[2].Priority, 99);
  EXPECT_EQ(back.tables.al.Rec[3].Priority, 5);
  EXPECT_EQ(back.tables.al.Rec[0].DirectCall, "47");
}

TEST(ParamFileReader, ReadErrorIsCode32) {
  std::FILE* dir = std::fopen("/", "rb");
  ASSERT_NE(dir, nullptr);
  Tables t;
  StationEnv env;
  const ReadOutcome r = ReadParams(dir, t, env, [] { return true; });
  std::fclose(dir);
  EXPECT_EQ(r.Code, 32);
}

// The settings that came with 11 stand in the file only for software that
// has them: the reader of a 10.x file takes none, so none is written.
TEST(ParamFileWriter, SettingsOfElevenOnlyForSoftwareThatHasThem) {
  Tables t;
  const int fromEleven[] = {2, 20, 21};
  t.al.Rec[0].BanCallRequest = t.al.Rec[0].FaxMode = t.al.Rec[0].DirectTrunkExit = 1;
  for (const char* version : {"10.0", "11.0", "12.2"}) {
    const std::string text = RenderParamFile(t, Env(version));
    const std::size_t at = text.find("\r\n20 ", text.find("% 05 000"));
    ASSERT_NE(at, std::string::npos);
    for (int bit : fromEleven)
      EXPECT_EQ(text[at + 5 + 9 * (bit / 8) + bit % 8], std::string(version) == "10.0" ? '0' : '1')
          << version << ", bit " << bit;
  }
}

}  // namespace
}  // namespace kvt::stnprog
