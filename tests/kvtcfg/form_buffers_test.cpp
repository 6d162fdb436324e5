// The form buffers: how each settings line fills its buffer and how the
// buffer goes back into the line.
#include "kvtcfg/form_buffers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "text/cp866.h"

using namespace kvt;
using kvtcfg::FormBuffers;
namespace fs = std::filesystem;

namespace {

// Settings that are never written: the lines are only looked at.
struct ScratchCfg : common::TablesCfg {
  ScratchCfg() : TablesCfg("unused.cfg") {}
  ~ScratchCfg() { Changed = false; }
};

struct LineCase {
  int line;
  std::string text;    // the line as read
  std::string buffer;  // the buffer filled from it (its first width + 1 bytes)
  std::string stored;  // the line written back from that buffer
};

std::string BufferBytes(const FormBuffers& b, int n) {
  return std::string(b.Buf(n), static_cast<std::size_t>(kvtcfg::Layout(n).width + 1));
}

std::string Padded(std::string s, int n) {
  s.resize(static_cast<std::size_t>(n + 1), '\0');
  return s;
}

}  // namespace

TEST(FormBuffers, EachKindOfLineFillsItsBufferAndGoesBack) {
  const std::string forty = std::string(38, 'x') + "  ";
  const LineCase cases[] = {
      {1, "1 4", "1 4", "1 4"},
      {1, "2  ", "2  ", "2  "},
      {1, "3 4x", "3 4", "3 4"},
      {1, "1", std::string("1 ", 2), "1  "},  // an unterminated first line of one character
      {1, "", std::string("\0 ", 2), "   "},  // reads back as the empty line it was
      {2, "BAZA\\KVT_ATS.DAT", "BAZA\\KVT_ATS.DAT", "BAZA\\KVT_ATS.DAT"},
      // A text longer than its field is shown cut (a cut ending in blanks drops
      // them) and, not edited, goes back whole.
      {2, std::string(40, 'p') + "qrs", std::string(40, 'p'), std::string(40, 'p') + "qrs"},
      {2, forty + "tail", std::string(38, 'x'), forty + "tail"},
      {3, "0", "N", "0"},
      {3, "1", "Y", "1"},
      {3, "", "Y", "1"},
      {3, "7", "Y", "1"},
      {4, "23", "2", "23"},
      {4, "", "", ""},
      {5, "1  A", "1  A", "1  A"},
      {5, "12 ABcC", "12 ABcC", "12 ABcC"},
      {5, "5", "5", "5"},
      {5, "12", "12", "12 "},
      {5, "3 xAB", "3 xAB", "3  AB"},  // the separator is always a blank
      {5, " 5 AB", " 5 AB", "5  AB"},  // the count left-aligned, or the reader would shift the letters
      {6, "0", "Y", "0"},
      {6, "1", "N", "1"},
      {6, "", "N", "1"},
      {7, "0", "N", "0"},
      {7, "1", "Y", "1"},
      {8, "0", "Y", "0"},
      {8, "x", "N", "1"},
      {9, "0", "N", "0"},
      {10, "123", "12", "123"},
      {11, "1 5", "1", "1 5"},
      {14, "20", "20", "20"},
      {15, "3.000", "3.00", "3.000"},
      {20, "0.75", "0.75", "0.75"},
      {21, "1.00", "1.00", "1.00"},
      {24, "LPT12", "LPT1", "LPT12"},
      {25, "", "", ""},
      {25, "ООО Ромашка"_cp, "ООО Ромашка"_cp, "ООО Ромашка"_cp},
      {26, "0.0", "0.0", "0.0"},
      {27, "0", "N", "0"},
      {28, "1", "Y", "1"},
      {29, "0", "N", "0"},
      {29, "1", "Y", "1"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " \"" + c.text + "\"");
    ScratchCfg cfg;
    cfg.SetLine(c.line, c.text.c_str());
    FormBuffers b;
    b.Fill(cfg);
    EXPECT_EQ(BufferBytes(b, c.line), Padded(c.buffer, kvtcfg::Layout(c.line).width));
    b.MarkShown(b.Buf(c.line));  // as a completed form
    b.Store(cfg);
    EXPECT_EQ(cfg.Line(c.line), c.stored);
  }
}

// What the forms leave in the buffers, as the lines take it.
TEST(FormBuffers, EditedBuffersGoBackIntoTheirLines) {
  struct Edit {
    int line;
    std::string buffer;
    std::string stored;
  } edits[] = {
      {1,
       std::string("4\0"
                   "3",
                   3),
       "4 3"},  // the port field leaves its end there
      {1, "2  ", "2  "},
      {3, "y", "1"},
      {3, " ", "0"},
      {6, "y", "0"},  // asked as "counted", stored as "not counted"
      {6, "n", "1"},
      {6, " ", "1"},
      {8, "Y", "0"},
      {8, "N", "1"},
      {9, "n", "0"},
      {27, "y", "1"},
      {5, std::string("7 \0ABC", 6), "7  ABC"},  // the count field leaves its end on the separator
      {25, std::string(40, ' '), std::string(40, ' ')},
      {26, "****", "****"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE("line " + std::to_string(e.line));
    ScratchCfg cfg;
    FormBuffers b;
    b.Fill(cfg);
    e.buffer.copy(b.Buf(e.line), e.buffer.size());
    b.Buf(e.line)[e.buffer.size()] = '\0';
    b.Store(cfg);
    EXPECT_EQ(cfg.Line(e.line), e.stored);
  }
}

TEST(FormBuffers, DefaultsGoBackUnchanged) {
  ScratchCfg defaults, cfg;
  FormBuffers b;
  b.Fill(defaults);
  b.Store(cfg);
  for (int n = 1; n <= common::TablesCfg::kLines; ++n) EXPECT_EQ(std::string(cfg.Line(n)), defaults.Line(n)) << n;
}

// A file another program of the suite wrote comes back byte for byte.
TEST(FormBuffers, AFileOfTheSuiteReadsBackUnchanged) {
  const fs::path dir = fs::temp_directory_path() / ("kvtcfg_buf_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "Tables.cfg").string();
  const std::string file =
      "2 3\r\nD:\\DATA\\ATS1.DAT\r\n1\r\n3\r\n3  AbC\r\n1\r\n1\r\n0\r\n1\r\n9\r\n17\r\n23\r\n7\r\n21\r\n"
      "2.50\r\n1.10\r\n0.80\r\n1.40\r\n1.20\r\n0.70\r\n1.25\r\n2.00\r\n3.50\r\nPRN\r\nTEST FIRM\r\n18.0\r\n"
      "0\r\n0\r\n1\r\n%\r\n";
  kvt::testing::Spit(path, file);
  {
    common::TablesCfg cfg(path.c_str());
    ASSERT_TRUE(cfg.Load());
    FormBuffers b;
    b.Fill(cfg);
    b.Store(cfg);
    ASSERT_TRUE(cfg.Save());
  }
  EXPECT_EQ(kvt::testing::Slurp(path), file);
  fs::remove_all(dir);
}
