/*
 * Draws the progress window when a screen can be started and otherwise does nothing successfully.
 * The flag shown_ decides this for ShowBar and Close, so callers need no check of their own.
 */
#include "stnserv/download_window.h"

#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

constexpr int kInnerCols = 40;
constexpr int kInnerRows = 3;
constexpr uint8_t kBarAttr = 0x0F;

}  // namespace

DownloadWindow::~DownloadWindow() { Close(); }

bool DownloadWindow::Open(const common::BoxColors& colors, const char* bar) {
  if (!textwin::StartScreen()) return true;
  textwin::GetCursor(cursorRow_, cursorCol_);
  // The 2 is for the border: on 25 rows by 80 columns the window spans rows 10 to 14 and columns
  // 19 to 60.
  const int top = (textwin::ScreenRows() - kInnerRows - 2) / 2;
  const int left = (textwin::ScreenCols() - kInnerCols - 2) / 2;
  if (!textwin::OpenWindow(top, left, top + kInnerRows + 1, left + kInnerCols + 1, textwin::kBorderSingle,
                           common::Attr(colors.Border), common::Attr(colors.Window)))
    return false;
  // Set before the shadow, title and bar, so that Close still removes the window when one of those
  // fails.
  shown_ = true;
  return textwin::ShadowWindow() &&
         textwin::SetTitle("[ Идет загрузка данных ]"_cp, textwin::kTitleCentre, common::Attr(colors.Title)) &&
         ShowBar(bar);
}

bool DownloadWindow::ShowBar(const char* bar) {
  if (!shown_) return true;
  if (!textwin::PrintAt(1, 1, bar, kBarAttr)) return false;
  textwin::Refresh();  // the download reads no keys: the bar is shown as it grows
  return true;
}

void DownloadWindow::Close() {
  if (!shown_) return;
  // Cleared first, which makes the destructor's call after an explicit Close do nothing.
  shown_ = false;
  textwin::CloseAllWindows();
  textwin::SetCursor(cursorRow_, cursorCol_);
}

}  // namespace kvt::stnserv
