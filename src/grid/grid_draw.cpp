// Drawing the grid: the window with its title and close box, the caption,
// the columns, the header line, the scroll bars and their thumbs.
#include <algorithm>
#include <string>

#include "dialogs/dialogs.h"
#include "grid/grid_editor.h"
#include "textwin/toolkit.h"

namespace kvt::grid {

namespace tw = textwin;

namespace {

constexpr uint8_t kArrowLeft = 17, kArrowRight = 16, kArrowUp = 30, kArrowDown = 31;
constexpr uint8_t kBarTrack = 176, kThumb = 254, kDoubleHorizontal = 205;
// The header line (double) meets the column separators (single) and the border.
constexpr uint8_t kVertical = 179, kCross = 216, kTeeRight = 204, kTeeLeft = 185;

// The caption list ends at a null pointer or at an empty string, whichever comes first, and a null
// list counts as zero lines. Compose stops at the same marks, so the rows reserved here match the
// lines drawn there.
int CaptionLines(const char* const* caption) {
  int n = 0;
  if (caption)
    while (caption[n] && caption[n][0]) ++n;
  return n;
}

void PutChar(int row, int col, uint8_t ch, uint8_t attr) {
  tw::ScreenPrint(row, col, std::string(1, static_cast<char>(ch)), attr);
}

// Text from col to the right, cut after lastCol.
void PrintClipped(int row, int col, int lastCol, std::string_view text, uint8_t attr) {
  if (col > lastCol || text.empty()) return;
  tw::ScreenPrint(row, col, text.substr(0, std::min<std::size_t>(text.size(), lastCol - col + 1)), attr);
}

}  // namespace

bool GridEditor::Open() {
  if (!tw::OpenWindow(g_.Top(), g_.Left(), g_.Bottom(), g_.Right(), tw::kBorderDouble, g_.NormalAttr(),
                      g_.NormalAttr()))
    return false;
  if (shadow_) dialogs::AddShadow();
  if (g_.HasTitle() && !g_.Title().empty()) tw::SetTitle(g_.Title(), tw::kTitleRight, g_.TitleAttr());
  // The close mark sits three columns right of the left border, and LeftClick tests for that same
  // column, so both must change together. BorderText gets the column relative to the window, hence
  // the subtraction.
  const int close = g_.Left() + 3;
  tw::BorderText(tw::Edge::Top, close - 1 - g_.Left(), "[", g_.NormalAttr());
  tw::BorderText(tw::Edge::Top, close - g_.Left(), std::string(1, static_cast<char>(kThumb)), g_.FrameAttr());
  tw::BorderText(tw::Edge::Top, close + 1 - g_.Left(), "]", g_.NormalAttr());

  // The mouse level is saved before it is changed, since Close puts this value back.
  prevLevel_ = tw::MouseLevel();
  if (tw::MousePresent()) {
    tw::SetMouseLevel(tw::kMouseKeys | tw::kMousePointer);
    tw::ClearMouseCounts();
  }
  hScale_ = view::HScale(g_.BarFirst(), g_.BarLast(), g_.ColCount());
  vScale_ = view::VScale(g_.RowCount(), g_.BarTop(), g_.BarBottom());
  int headerLines = 0;
  for (int i = 0; i < g_.ColCount(); ++i) headerLines = std::max<int>(headerLines, g_.Col(i).headerRows);
  // headerRow_ is the screen row of the double line under the headers; headerRows counts that line
  // too, hence the -1. With Top 2, one caption line and a largest headerRows of 3, it is 2 + 1 + 1
  // + 3 - 1 = 6: the caption is on row 3, header text on 4 and 5.
  headerRow_ = g_.Top() + 1 + CaptionLines(g_.Caption()) + headerLines - 1;
  pageRows_ = std::max(1, g_.LastDataRow() - headerRow_);
  hThumb_ = g_.BarFirst() + 1;
  vThumb_ = g_.BarTop() + 1;

  // nav_ refers to the grid's own view state, so each run starts again at row 0 and the first
  // scrolling column, then moves to an editable column if one is shown.
  nav_ = view::FirstEditableCol(g_, {g_.FixedCols() + 1, 0, g_.FixedCols() + 1, 0}).nav;
  // Redraw must come before UpdateThumbs: it draws the thumbs at their starting cells, and
  // UpdateThumbs writes only when a thumb moves away from the cell it remembers.
  Redraw();
  UpdateThumbs();
  tw::ShowCursor();
  PlaceCursor();
  return true;
}

void GridEditor::Close() {
  tw::CloseWindow();
  tw::SetMouseLevel(prevLevel_);
}

void GridEditor::Redraw() {
  nav_.topRow = std::clamp(nav_.topRow, 0, std::max(g_.RowCount() - 1, 0));
  // The layout is renewed before anything is drawn, since Compose, PrintCell, CursorCol and the
  // mouse code take column positions from layout_.
  layout_ = view::LayOut(g_, nav_.firstShown);
  // The inside is composed first and each row written once, so the terminal
  // gets only the cells that differ from what it shows.
  const std::vector<std::string> rows = Compose();
  for (std::size_t i = 0; i < rows.size(); ++i)
    tw::ScreenPrint(g_.Top() + 1 + static_cast<int>(i), g_.Left() + 1, rows[i], g_.NormalAttr());
  PutChar(headerRow_, g_.Left(), kTeeRight, g_.NormalAttr());
  if (!g_.VBar()) PutChar(headerRow_, g_.Right(), kTeeLeft, g_.NormalAttr());
  tw::ScreenPrint(g_.Bottom(), g_.Left() + 1, BottomBorder(), g_.NormalAttr());
  DrawBars();
}

std::vector<std::string> GridEditor::Compose() const {
  const int innerTop = g_.Top() + 1, innerLeft = g_.Left() + 1;
  const int width = std::max(g_.Right() - g_.Left() - 1, 0);
  std::vector<std::string> rows(static_cast<std::size_t>(std::max(g_.Bottom() - g_.Top() - 1, 0)),
                                std::string(static_cast<std::size_t>(width), ' '));
  // Text from screen column col, cut after lastCol and at the inside's edge.
  auto put = [&](int row, int col, int lastCol, std::string_view text) {
    const int r = row - innerTop;
    if (r < 0 || r >= static_cast<int>(rows.size())) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int at = col + static_cast<int>(i);
      if (at > lastCol || at - innerLeft >= width) break;
      if (at >= innerLeft) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(at - innerLeft)] = text[i];
    }
  };
  const int innerRight = innerLeft + width - 1;
  // An odd spare column goes to the left of a caption line: the captions are
  // drawn one column narrower than the grid's first column, so their
  // junctions then meet the column lines below.
  if (const char* const* caption = g_.Caption())
    for (int i = 0; caption[i] && caption[i][0]; ++i) {
      // For a width of 10 and a line of 7 characters the start is (10 - 7 + 1) / 2 = 2, leaving
      // two blanks on the left and one on the right.
      const std::string_view line = caption[i];
      put(innerTop + i, innerLeft + std::max(0, (width - static_cast<int>(line.size()) + 1) / 2), innerRight, line);
    }
  // The double line goes in before the columns, so that their crosses can replace single cells of
  // it.
  put(headerRow_, innerLeft, innerRight,
      std::string(static_cast<std::size_t>(width), static_cast<char>(kDoubleHorizontal)));
  const int last = view::LastRow(g_, pageRows_, nav_.topRow);
  for (const view::Placed& p : layout_.cols) {
    const GridCol& c = g_.Col(p.col - 1);
    const int lines = static_cast<int>(c.headerLines.size());
    // Headers are aligned at the bottom: a column with fewer lines than its neighbours starts
    // lower, and its last line is right above the double line.
    for (int i = 0; i < lines; ++i)
      put(headerRow_ - lines + i, p.leftCol + 1 + c.headerOffsets[i], p.clipCol, c.headerLines[i]);
    for (int r = nav_.topRow; r <= last; ++r) put(headerRow_ + 1 + r - nav_.topRow, p.textCol, p.clipCol, c.Cell(r));
    if (!p.separator) continue;
    for (int r = headerRow_ - 1; r <= g_.LastDataRow(); ++r)
      put(r, p.endCol, p.endCol, std::string(1, static_cast<char>(r == headerRow_ ? kCross : kVertical)));
  }
  return rows;
}

void GridEditor::PrintCell(int row, int col) {
  const view::Placed* p = layout_.Find(col);
  if (!p || row < nav_.topRow || row > view::LastRow(g_, pageRows_, nav_.topRow)) return;
  const GridCol& c = g_.Col(col - 1);
  std::string text = c.Cell(row);
  // Padding to the full width overwrites what remains on screen of a longer earlier text.
  text.resize(static_cast<std::size_t>(c.Width), ' ');
  PrintClipped(headerRow_ + 1 + row - nav_.topRow, p->textCol, p->clipCol, text, g_.NormalAttr());
}

std::string GridEditor::BottomBorder() const {
  std::string line(static_cast<std::size_t>(std::max(g_.Right() - g_.Left() - 1, 0)),
                   static_cast<char>(kDoubleHorizontal));
  if (!g_.HBar()) return line;
  auto at = [&](int col) -> char& { return line[static_cast<std::size_t>(col - g_.Left() - 1)]; };
  for (int c = g_.BarFirst() + 1; c < g_.BarLast(); ++c) at(c) = static_cast<char>(kBarTrack);
  at(g_.BarFirst()) = static_cast<char>(kArrowLeft);
  at(g_.BarLast()) = static_cast<char>(kArrowRight);
  at(hThumb_) = static_cast<char>(kThumb);
  return line;
}

void GridEditor::DrawBars() {
  const uint8_t a = g_.NormalAttr();
  if (g_.VBar()) {
    for (int r = g_.BarTop() + 1; r < g_.BarBottom(); ++r) PutChar(r, g_.Right(), kBarTrack, a);
    PutChar(g_.BarTop(), g_.Right(), kArrowUp, a);
    PutChar(g_.BarBottom(), g_.Right(), kArrowDown, a);
    PutChar(vThumb_, g_.Right(), kThumb, a);
  }
}

void GridEditor::UpdateThumbs() {
  const uint8_t a = g_.NormalAttr();
  if (g_.HBar()) {
    int t = view::HThumb(nav_.curCol, g_.ColCount(), g_.BarFirst(), g_.BarLast(), hScale_);
    // Just the old and the new cell are written; the old one turns back into track, so hThumb_
    // must name the cell where the thumb was last drawn.
    if (t != hThumb_) {
      PutChar(g_.Bottom(), hThumb_, kBarTrack, a);
      PutChar(g_.Bottom(), t, kThumb, a);
      hThumb_ = t;
    }
  }
  if (g_.VBar()) {
    int t = view::VThumb(nav_.curRow, g_.RowCount(), g_.BarTop(), g_.BarBottom(), vScale_);
    if (t != vThumb_) {
      PutChar(vThumb_, g_.Right(), kBarTrack, a);
      PutChar(t, g_.Right(), kThumb, a);
      vThumb_ = t;
    }
  }
}

int GridEditor::CursorCol() const {
  const view::Placed* p = layout_.Find(nav_.curCol);
  // A column that is not in the layout has no place on screen; the cursor then goes to the first
  // inside column.
  return p ? p->textCol : g_.Left() + 1;
}

void GridEditor::PlaceCursor() { tw::SetCursor(CursorRow(), CursorCol()); }

}  // namespace kvt::grid
