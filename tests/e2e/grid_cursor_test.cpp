// The table editors in a real terminal (tmux): keys typed at once into a
// grid are all read, and in every grid the terminal's text cursor stands on
// the current cell as the cursor moves across the table, into the cut last
// column too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_rig.h"
#include "support/tmux_session.h"

namespace kvt::e2e {
namespace {

using testing::TmuxSession;

// The grid's window on the pane, found by its title.
struct Frame {
  int top = -1, left = -1, bottom = -1, right = -1;
  int firstData = -1;  // the row under the header rule
};

// The pane's rows as glyphs, one a column.
std::vector<std::vector<std::string>> Glyphs(TmuxSession& t) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : t.Cells()) {
    rows.emplace_back();
    for (const auto& cell : row) rows.back().push_back(cell.ch);
  }
  return rows;
}

// The column where a row shows the text (UTF-8), or -1.
int ColumnOf(const std::vector<std::string>& row, const std::string& text) {
  for (std::size_t c = 0; c < row.size(); ++c) {
    std::string got;
    for (std::size_t k = c; k < row.size() && got.size() < text.size(); ++k) got += row[k];
    if (got == text) return static_cast<int>(c);
  }
  return -1;
}

// The window whose top border (or, for a window without a title, the row
// below it) shows the text.
bool FindFrame(TmuxSession& t, const std::string& text, Frame& f) {
  const auto rows = Glyphs(t);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const int at = ColumnOf(rows[r], text);
    if (at < 0) continue;
    for (int top : {r, r - 1}) {
      if (top < 0) continue;
      const auto& line = rows[top];
      int left = at, right = at;
      while (left >= 0 && line[left] != "╔") --left;
      while (right < static_cast<int>(line.size()) && line[right] != "╗") ++right;
      if (left < 0 || right >= static_cast<int>(line.size())) continue;
      f = Frame{top, left, -1, right, -1};
      for (int b = top + 1; b < static_cast<int>(rows.size()); ++b) {
        if (rows[b][left] == "╠" && f.firstData < 0) f.firstData = b + 1;
        if (rows[b][left] == "╚") {
          f.bottom = b;
          return f.firstData > 0;
        }
      }
    }
  }
  return false;
}

// The cells of a row between the window's borders and the column lines.
struct Span {
  int from, to;
};
std::vector<Span> Spans(TmuxSession& t, const Frame& f, int row) {
  std::vector<Span> spans;
  auto cells = t.Cells();
  int start = f.left + 1;
  for (int c = f.left + 1; c <= f.right; ++c) {
    const std::string& ch = cells[row][c].ch;
    if (c == f.right || ch == "│" || ch == "║") {
      if (c > start) spans.push_back({start, c - 1});
      start = c + 1;
    }
  }
  return spans;
}

// Where the cursor is: its row and the index of the cell span it stands in
// (-1 when it stands on no cell of a data row).
struct Place {
  int row = -1, col = -1, span = -1, spans = 0;
};
::testing::AssertionResult CursorOnACell(TmuxSession& t, const Frame& f, Place& p) {
  bool visible = false;
  if (!t.Cursor(p.row, p.col, visible)) return ::testing::AssertionFailure() << "no cursor";
  if (!visible) return ::testing::AssertionFailure() << "cursor hidden";
  if (p.row < f.firstData || p.row >= f.bottom)
    return ::testing::AssertionFailure() << "cursor on row " << p.row << ", not a data row\n" << t.Text();
  const std::vector<Span> spans = Spans(t, f, p.row);
  p.spans = static_cast<int>(spans.size());
  for (int i = 0; i < p.spans; ++i)
    if (p.col >= spans[i].from && p.col <= spans[i].to) p.span = i;
  if (p.span < 0) return ::testing::AssertionFailure() << "cursor at column " << p.col << " on no cell\n" << t.Text();
  return ::testing::AssertionSuccess();
}

// One key, then the cursor seen standing still on a cell.
::testing::AssertionResult Step(TmuxSession& t, const Frame& f, const std::string& key, Place& p) {
  t.SendKeys({key});
  int row = -1, col = -1;
  t.WaitCursorStill(row, col);
  auto ok = CursorOnACell(t, f, p);
  return ok ? ok : ok << " after " << key;
}

// Walks across a grid: Right to the last column (the cut one where there is
// one), Left back, Down to the last row, Up back; the cursor stands on a
// cell after every key.
void Walk(TmuxSession& t, const std::string& title, int columns, int rows, bool lastEditable = true) {
  ASSERT_TRUE(t.WaitFor(title, 15000)) << t.Text();
  Frame f;
  ASSERT_TRUE(FindFrame(t, title, f)) << title << "\n" << t.Text();
  Place p;
  ASSERT_TRUE(Step(t, f, "Home", p)) << title;
  const Place first = p;
  for (int i = 0; i < columns; ++i) {
    const int before = p.col;
    ASSERT_TRUE(Step(t, f, "Right", p)) << title;
    EXPECT_GE(p.col, before) << title << ": Right moved left";
    EXPECT_EQ(p.row, first.row) << title;
  }
  if (lastEditable) {
    EXPECT_EQ(p.span, p.spans - 1) << title << ": the last column is not reached\n" << t.Text();
  }
  for (int i = 0; i < columns; ++i) ASSERT_TRUE(Step(t, f, "Left", p)) << title;
  for (int i = 0; i < rows; ++i) {
    const int before = p.row;
    ASSERT_TRUE(Step(t, f, "Down", p)) << title;
    EXPECT_GE(p.row, before) << title;
  }
  ASSERT_TRUE(Step(t, f, "End", p)) << title;
  for (int i = 0; i < rows; ++i) ASSERT_TRUE(Step(t, f, "Up", p)) << title;
  EXPECT_EQ(p.row, first.row) << title << ": Up did not come back to the first row";
}

std::unique_ptr<TmuxSession> EditorTry(const std::string& editor) {
  return std::make_unique<TmuxSession>("'" + Bin("editor_try") + "' " + editor);
}

struct EditorCase {
  const char* editor;
  const char* title;
  int columns, rows;
  bool lastEditable;
};

const EditorCase kEditorCases[] = {
    {"timers", "[ Временные параметры  ]", 4, 22, false},
    {"forwarding", "[ Переадресация ]", 4, 17, true},
    {"trunks", "[ Параметры СЛ ]", 10, 7, true},
    {"directions", "[ Наведение СЛ1  ]", 7, 11, true},
    {"extensions", "[ Установки АЛ ]", 34, 25, true},
    {"book", "[ Общая записная книжка ]", 6, 11, true},
    {"alarms", "[ Номера охранной сигнализации]", 2, 11, true},
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.editor; }

class GridCursorInEditor : public ::testing::TestWithParam<EditorCase> {};

// Each editor of the programming program in a terminal of its own, so the walks run side by side.
TEST_P(GridCursorInEditor, StandsOnTheCurrentCell) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const EditorCase& c = GetParam();
  auto t = EditorTry(c.editor);
  ASSERT_TRUE(t->Started()) << t->Error();
  Walk(*t, c.title, c.columns, c.rows, c.lastEditable);
  t->SendKeys({"Escape"});
  EXPECT_EQ(t->WaitExit(), 0) << t->Text();
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, GridCursorInEditor, ::testing::ValuesIn(kEditorCases),
                         [](const ::testing::TestParamInfo<EditorCase>& info) {
                           return std::string(info.param.editor);
                         });

TEST(GridCursor, StandsOnTheCurrentCellInAPersonalPhonebook) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  auto t = EditorTry("extensions");
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("[ Установки АЛ ]")) << t->Text();
  t->SendKeys({"C-PageDown"});
  ASSERT_TRUE(t->WaitFor("Редакция личной записной книжки")) << t->Text();
  for (int i = 0; i < 20; ++i) t->SendKeys({"Down"});  // to the last row: the phonebook
  t->SendKeys({"Enter"});
  Walk(*t, "[ Записная книжка АЛ20 ]", 2, 11);
  t->SendKeys({"Escape"});
  ASSERT_TRUE(t->WaitGone("[ Записная книжка АЛ20 ]")) << t->Text();
  t->SendKeys({"C-w"});  // opening a phonebook counts as a change of its row
  EXPECT_EQ(t->WaitExit(), 0) << t->Text();
}

TEST(GridCursor, StandsOnTheCurrentCellInTheStationTable) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  Spit(dir / "baza/STNBILL.exe", "");
  TmuxSession::Options o;
  o.cwd = dir.path;
  TmuxSession t("'" + Bin("kvt_cfg") + "'", o);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor("Установки:")) << t.Text();
  t.SendKeys({"Up"});
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitFor("[ Установки тарификации ]")) << t.Text();
  t.SendText("6");
  t.SendKeys({"Tab"});
  ASSERT_TRUE(t.WaitFor("сортиров")) << t.Text();
  // The table has no title: its frame is found by its first header line.
  Walk(t, "Номер", 3, 8);
  t.SendKeys({"C-w"});
  ASSERT_TRUE(t.WaitGone("сортиров")) << t.Text();
}

// "Down Down 2 5 Enter" in one send: the third extension is forwarded to 25.
TEST(GridTypeAhead, KeysSentAtOnceIntoTheProgrammingProgramAreAllRead) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  Exchange x(dir.path, {"--speed", "19200"});
  ASSERT_TRUE(x.Started());
  TmuxSession::Options o;
  o.cwd = dir.path;
  o.env["KVT_COM1"] = x.Slave();
  TmuxSession t("'" + Bin("stnprog") + "' /d /n:1 /o", o);
  ASSERT_TRUE(t.Started()) << t.Error();
  ASSERT_TRUE(t.WaitFor(" Коррекция  таблиц ", 15000)) << t.Text();
  // The menu's quick key, the moves and the digits in one send: all typed
  // before the table shows.
  ASSERT_TRUE(t.SendKeys({"П", "Down", "Down", "2", "5", "Enter", "Down", "Down", "2", "1", "Enter", "Up"}));
  ASSERT_TRUE(t.WaitFor("    24   │     21    │")) << t.Text();
  EXPECT_NE(t.Text().find("    22   │     25    │"), std::string::npos) << t.Text();
  EXPECT_NE(t.Text().find("    23   │     23    │"), std::string::npos) << t.Text();
  Frame f;
  ASSERT_TRUE(FindFrame(t, "[ Переадресация ]", f)) << t.Text();
  Place p;
  ASSERT_TRUE(CursorOnACell(t, f, p));
  EXPECT_EQ(p.row, f.firstData + 3) << "Up after the last edit: extension 23";
  t.SendKeys({"C-w"});
  ASSERT_TRUE(t.WaitGone("[ Переадресация ]")) << t.Text();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Программировать станцию:")) << t.Text();
}

}  // namespace
}  // namespace kvt::e2e
