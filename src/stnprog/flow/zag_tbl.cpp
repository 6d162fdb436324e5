/*
 * Draws the progress of a table transfer in a text window. Init sets shown_, without which the
 * reports and Close return at once. Counter rewrites the same two cells for each record; EndMark
 * covers them and steps row_ down, so a table needs exactly one EndMark to keep the rows in step.
 */
#include "stnprog/flow/zag_tbl.h"

#include <cstdio>

#include "clock/clock.h"
#include "dialogs/dialogs.h"
#include "tables/table_list.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

namespace tw = textwin;

namespace {

constexpr int kInnerCols = 26;
// Must hold the title (row 0), the line under it (row 1) and the tables' rows from kFirstRow (3)
// on.
constexpr int kInnerRows = 10;
constexpr int kDoubleAcross = 3;  // double horizontals, single verticals
constexpr int kFailPauseMs = 10 * 55;

}  // namespace

bool ZagTbl::Init() {
  if (!tw::StartScreen()) return false;
  const dialogs::Box box = dialogs::PlaceBox(kInnerCols, kInnerRows);
  const auto window = common::Attr(colors_.Window), title = common::Attr(colors_.Title);
  if (!tw::OpenWindow(box.Top, box.Left, box.Bottom, box.Right, kDoubleAcross, window, window)) return false;
  shown_ = true;
  tw::CenterLine(0, title_, title);
  tw::HorizontalLine(1, kDoubleAcross, window);
  for (int i = 0; i < kTableCount; ++i) tw::CenterLine(kFirstRow + i, kTableList[i].Texts.ProgressRow, window);
  tw::SetWindowCursor(kFirstRow, 1);
  tw::HideCursor();
  row_ = kFirstRow;
  return true;
}

void ZagTbl::Pause(bool failed) {
  tw::Refresh();
  if (failed) clock::SleepMs(kFailPauseMs);
}

void ZagTbl::Counter(int number, bool failed) {
  if (!shown_) return;
  char text[8];
  std::snprintf(text, sizeof text, "%02i", number % 100);
  tw::PrintAt(row_, 1, text, static_cast<uint8_t>(failed ? colors_.Field : colors_.Title));
  Pause(failed);
}

void ZagTbl::EndMark(bool failed) {
  if (!shown_) return;
  // The blank wipes the counter's first digit and the mark its second.
  tw::PrintAt(row_, 1, " \xFB", static_cast<uint8_t>(failed ? colors_.Field : colors_.Title));
  Pause(failed);
  ++row_;
}

void ZagTbl::Close() {
  if (!shown_) return;
  // Cleared so that the destructor's Close does nothing after an explicit one.
  shown_ = false;
  tw::CloseWindow();
  tw::ShowCursor();
}

}  // namespace kvt::stnprog
