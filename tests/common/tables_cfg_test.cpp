#include "common/tables_cfg.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/colors.h"
#include "common/dos_path.h"
#include "common/err_report.h"
#include "support/temp_dir.h"

using namespace kvt::common;
namespace fs = std::filesystem;

namespace {

class TablesCfgTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path;
    fs::create_directories(dir_ / "BAZA");
    path_ = dir_ / "BAZA" / "TABLES.CFG";  // found case-insensitively
    name_ = "baza\\Tables.cfg";
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(old_); }

  void Write(const std::string& s) { std::ofstream(path_, std::ios::binary) << s; }
  std::string Read() {
    std::ifstream in(ResolveDosPath(name_), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::string Lines(int count, const std::string& prefix = "v") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += prefix + std::to_string(i) + "\r\n";
    return s;
  }

  kvt::testing::TempDir temp_;
  fs::path dir_, path_, old_;
  std::string name_;
};

}  // namespace

TEST_F(TablesCfgTest, DefaultsAndTheirFileForm) {
  TablesCfg cfg(name_.c_str());
  EXPECT_TRUE(cfg.Changed);
  EXPECT_TRUE(cfg.Save());  // before Load: nothing to write
  EXPECT_FALSE(fs::exists(ResolveDosPath(name_)));
  EXPECT_FALSE(cfg.Load());
  cfg.Changed = true;  // as the settings editor marks a completed form
  ASSERT_TRUE(cfg.Save());
  const std::string expected =
      "1  \r\nBAZA\\KVT_ATS.DAT\r\n0\r\n2\r\n1  A\r\n0\r\n0\r\n1\r\n0\r\n8\r\n18\r\n22\r\n8\r\n20\r\n"
      "3.00\r\n1.00\r\n0.75\r\n1.50\r\n1.00\r\n0.75\r\n1.00\r\n1.00\r\n1.00\r\nLPT1\r\n" +
      std::string(40, ' ') + "\r\n 0.0\r\n1\r\n1\r\n0\r\n%\r\n";
  EXPECT_EQ(Read(), expected);
  EXPECT_FALSE(cfg.Changed);
}

TEST_F(TablesCfgTest, LoadOutcomes) {
  struct Case {
    std::string file;
    bool read;
    const char* line1;
    const char* line4;
    const char* line29;
  };
  const Case cases[] = {
      {Lines(29), true, "v  ", "v4", "v29"},                   // no "%" line needed; a short line 1 is refilled
      {"2 4\r\nb\r\nc\r\n%\r\nx\r\n", true, "2 4", "2", "0"},  // "%" ends the data
      {Lines(29) + "%\r\nmore\r\n" + Lines(3), true, "v  ", "v4", "v29"},
      {Lines(5), false, "v1", "v4", "0"},             // ends early: no fix of line 1
      {Lines(3) + "last", false, "v1", "last", "0"},  // unterminated line kept, the file not read
      {"2  \r\n%\r\n", true, "2  ", "2", "0"},        // trimmed, then refilled
      {"  \r\n%\r\n", true, "", "2", "0"},            // empty line 1 stays empty
      {"1 3\r\nx\r\n   % y\r\n", true, "1 3", "2", "0"},
  };
  for (const auto& c : cases) {
    Write(c.file);
    TablesCfg cfg(name_.c_str());
    EXPECT_EQ(cfg.Load(), c.read) << c.file;
    EXPECT_FALSE(cfg.Changed);
    EXPECT_STREQ(cfg.Line(1), c.line1) << c.file;
    EXPECT_STREQ(cfg.Line(4), c.line4) << c.file;
    EXPECT_STREQ(cfg.Line(29), c.line29) << c.file;
  }
}

// A line is read whole, however long; a save writes every line nobody set
// exactly as the file held it (blanks, line ends and all) and keeps what
// followed the data.
TEST_F(TablesCfgTest, LinesNobodySetGoBackAsTheyWere) {
  std::string after;
  for (int i = 0; i < 1000; ++i) after += "after " + std::to_string(i) + "\r\n";
  const std::string longLine = std::string(200, 'a'), overlong = std::string(126, 'c');
  struct Case {
    const char* what;
    std::string file;
    int line;  // a line that must read back whole
    std::string text;
  };
  const Case cases[] = {
      {"long lines, blanks and LF line ends",
       "1  \r\nOLD.DAT\r\n" + overlong + "\r\n  2  \n" + Lines(10) + "12.345\r\n" + Lines(8) + "/dev/usb/lp0\r\n" +
           std::string(48, 'f') + "\r\n" + Lines(4) + "%\r\n" + after,
       3, overlong},
      {"a long line and data ended early by \"%\"", "2 4\r\nOLD.DAT\r\n" + longLine + "\r\n%\r\n" + after, 3, longLine},
      {"29 lines and more without \"%\"", "1  \r\nOLD.DAT\r\n" + Lines(27) + after, 29, "v27"},
  };
  for (const Case& c : cases) {
    Write(c.file);
    TablesCfg cfg(name_.c_str());
    EXPECT_TRUE(cfg.Load()) << c.what;
    EXPECT_EQ(cfg.Line(c.line), c.text) << c.what;
    cfg.SetLine(2, "NEW.DAT");
    ASSERT_TRUE(cfg.Save()) << c.what;
    std::string expected = c.file;
    expected.replace(expected.find("OLD.DAT"), 7, "NEW.DAT");
    const std::string got = Read();
    const std::size_t data = expected.find("%\r\n");
    if (data != std::string::npos && data < expected.find("v1\r\n")) {  // the defaults fill the lines "%" left out
      EXPECT_EQ(got.substr(0, data), expected.substr(0, data)) << c.what;
      EXPECT_EQ(got.substr(got.size() - (expected.size() - data)), expected.substr(data)) << c.what;
    } else {
      EXPECT_EQ(got, expected) << c.what;
    }
    TablesCfg again(name_.c_str());
    EXPECT_TRUE(again.Load()) << c.what;
    EXPECT_EQ(again.Line(c.line), c.text) << c.what;
  }
}

// A last line without a line end is kept whatever its length (a save gives
// it its line end), and the file counts as not read, since it may be cut.
TEST_F(TablesCfgTest, LastLineWithoutLineEnd) {
  for (std::size_t length : {5u, 118u, 119u, 300u}) {
    Write(Lines(3) + std::string(length, 'z'));
    TablesCfg cfg(name_.c_str());
    EXPECT_FALSE(cfg.Load()) << length;
    EXPECT_EQ(std::string(cfg.Line(4)), std::string(length, 'z'));
    EXPECT_STREQ(cfg.Line(5), "1  A");
    cfg.SetLine(1, "2  ");
    ASSERT_TRUE(cfg.Save());
    EXPECT_NE(Read().find("\r\n" + std::string(length, 'z') + "\r\n1  A\r\n"), std::string::npos) << length;
  }
}

TEST_F(TablesCfgTest, SaveOnlyWhenChangedAndAtDestruction) {
  {
    TablesCfg cfg(name_.c_str());
    EXPECT_FALSE(cfg.Load());  // missing file
    EXPECT_TRUE(cfg.Save());
  }
  EXPECT_FALSE(fs::exists(ResolveDosPath(name_)));  // nothing written, not even at destruction
  {
    TablesCfg cfg(name_.c_str());
    cfg.Load();
    cfg.SetLine(2, "PARAM.DAT");
  }
  EXPECT_NE(Read().find("PARAM.DAT\r\n"), std::string::npos);
}

// Whatever a program does with its settings before it has read them, the
// user's file stays as it was; after a Load only a change is written.
TEST_F(TablesCfgTest, NothingWrittenBeforeLoad) {
  const std::string original = "2 4\r\n  MY.DAT  \r\n%\r\nnotes\r\n";  // not the form Save writes
  struct Case {
    const char* what;
    void (*use)(TablesCfg&);
  };
  const Case cases[] = {
      {"destroyed with its defaults", [](TablesCfg&) {}},
      {"saved with its defaults", [](TablesCfg& c) { EXPECT_TRUE(c.Save()); }},
      {"a line set and saved",
       [](TablesCfg& c) {
         c.SetLine(2, "OTHER.DAT");
         EXPECT_TRUE(c.Save());
       }},
      {"Changed set", [](TablesCfg& c) { c.Changed = true; }},
      {"read, then unchanged", [](TablesCfg& c) { EXPECT_TRUE(c.Load()); }},
      {"read, then renamed and set",
       [](TablesCfg& c) {
         EXPECT_TRUE(c.Load());
         c.SetFileName("baza\\Other.cfg");
         c.SetLine(2, "OTHER.DAT");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(original);
    {
      TablesCfg cfg(name_.c_str());
      c.use(cfg);
    }
    EXPECT_EQ(Read(), original);
    EXPECT_FALSE(fs::exists(ResolveDosPath("baza\\Other.cfg")));
  }
}

// A program that parses its command line before it reads the settings and
// ends on an error there: the exit routine and the static settings object's
// destruction run, and the file is not touched.
TEST_F(TablesCfgTest, ExitBeforeLoadKeepsTheFile) {
  const std::string original = Lines(29);
  Write(original);
  const auto before = fs::last_write_time(path_);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    static TablesCfg cfg("baza\\Tables.cfg");
    cfg.SetLine(2, "FROM.CMDLINE");
    ErrReport err;
    err.SetErr("ParseCmdLine", ERR_CMDLINE, "/x");
    std::fclose(stdout);  // the usage text is not this test's concern
    err.Exit(true);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ERR_CMDLINE);
  EXPECT_EQ(Read(), original);
  EXPECT_EQ(fs::last_write_time(path_), before);
}

TEST_F(TablesCfgTest, FailedSaveKeepsChangedAndTheOldFile) {
  Write(Lines(29));
  chmod((dir_ / "BAZA").c_str(), 0555);
  chmod(dir_.c_str(), 0755);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);  // as an unprivileged user
    TablesCfg cfg(name_.c_str());
    cfg.Load();
    cfg.SetLine(1, "2 3");
    const bool saved = cfg.Save();
    const bool stillChanged = cfg.Changed;
    cfg.Changed = false;
    _exit(saved ? 1 : (stillChanged ? 0 : 2));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod((dir_ / "BAZA").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(), Lines(29));
}

TEST_F(TablesCfgTest, InterruptChoiceOfThePortLine) {
  const std::pair<const char*, int> cases[] = {
      {"1  ", -1}, {"2 4", 4}, {"1 0", 0}, {"3 3", 3}, {"1 5", -1}, {"1 4 more", 4}, {"4", -1}, {"", -1},
  };
  for (const auto& [line1, irq] : cases) {
    Write(std::string(line1) + "\r\n%\r\n");
    TablesCfg cfg(name_.c_str());
    cfg.Load();
    EXPECT_EQ(CfgIrqChoice(cfg), irq) << '"' << line1 << '"';
  }
}

TEST(FormatFixed, Cases) {
  struct Case {
    double v;
    int w, d;
    const char* out;
  };
  const Case cases[] = {
      {3, 4, 2, "3.00"},     {0.75, 4, 2, "0.75"},  {0, 4, 1, " 0.0"},       {20, 4, 1, "20.0"},
      {150, 4, 1, "****"},   {-1.5, 5, 2, "-1.50"}, {-1.5, 4, 2, "****"},    {-0.5, 4, 2, "-.50"},
      {-0.5, 5, 2, "-0.50"}, {0.05, 4, 2, "0.05"},  {1.005, 6, 0, "     1"}, {42, -3, 0, " 42"},
      {9.999, 4, 2, "****"}, {7, 3, 5, "***"},      {0.5, 3, 5, ".50"},      {0.123, 4, 3, ".123"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FormatFixed(c.v, c.w, c.d), c.out) << c.v << " " << c.w;
}

TEST(ColorSets, ValuesAndMono) {
  ColorSets sets;
  EXPECT_EQ(sets.BoxBlue.Border, 0x1F);
  EXPECT_EQ(sets.MenuCyan.Hot, 0x39);
  const BoxColors plain = sets.BoxPlain;
  sets.SetMono();
  for (const BoxColors* b : {&sets.BoxGrey, &sets.BoxPlain, &sets.BoxBlue, &sets.BoxGreyWhite, &sets.BoxBlueRed}) {
    EXPECT_EQ(b->Border, 0x07);
    EXPECT_EQ(b->Window, 0x07);
    EXPECT_EQ(b->Title, 0x07);
    EXPECT_EQ(b->Text, 0x07);
    EXPECT_EQ(b->Field, 0x70);
  }
  for (const MenuColors* m : {&sets.MenuRed, &sets.MenuBlue, &sets.MenuGrey, &sets.MenuCyan, &sets.MenuMagenta}) {
    EXPECT_EQ(m->Border + m->Window + m->Text, 3 * 0x07);
    EXPECT_EQ(m->Hot, 0x0F);
    EXPECT_EQ(m->NoSel, 0x08);
    EXPECT_EQ(m->Bar, 0x70);
  }
  EXPECT_EQ(sets.BoxPlain.Border, plain.Border);
  EXPECT_EQ(sets.BoxPlain.Field, plain.Field);
}

// A full disk (here: a file-size limit) makes Save fail and leaves the old file whole.
TEST_F(TablesCfgTest, FullDiskKeepsTheOldFile) {
  Write(Lines(29));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {
      50, 50
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    TablesCfg cfg(name_.c_str());
    cfg.Load();
    cfg.SetLine(25, std::string(40, 'F').c_str());
    const bool saved = cfg.Save();
    const bool stillChanged = cfg.Changed;
    cfg.Changed = false;
    _exit(saved ? 1 : (stillChanged ? 0 : 2));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(), Lines(29));
  for (const auto& e : fs::directory_iterator(dir_ / "BAZA")) EXPECT_EQ(e.path().filename(), "TABLES.CFG");
}

// No line is written that would read back as something else: such a save is
// refused with its reason and the old file stays.
TEST_F(TablesCfgTest, LinesThatWouldNotReadBackAreNotWritten) {
  const std::pair<const char*, bool> cases[] = {
      {"%PAR.DAT", false}, {"  %Firma", false},  {"\t%x", false}, {"a\nb", false}, {"a\r\nb", false},
      {"PAR%.DAT", true},  {"  spaced  ", true}, {"", true},      {"a\rb", true},
  };
  for (const auto& [text, keeps] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CfgLineKeeps(text), keeps);
    Write(Lines(29));
    TablesCfg cfg(name_.c_str());
    ASSERT_TRUE(cfg.Load());
    cfg.SetLine(kCfgFirmName, text);
    EXPECT_EQ(cfg.Save(), keeps);
    if (keeps) continue;
    EXPECT_EQ(Read(), Lines(29));
    EXPECT_NE(cfg.SaveFailure().find("25"), std::string::npos);
    cfg.Changed = false;
  }
}
