#include "stnserv/download_window.h"

#include "clock/clock.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

constexpr int kInnerCols = 40;
constexpr int kInnerRows = 3;
constexpr uint8_t kBarAttr = 0x0F;
// The bar reaches the terminal at most this often; a present costs more than
// a record takes on a fast line.
constexpr int64_t kBarPresentMs = 75;

}  // namespace

DownloadWindow::~DownloadWindow() { Close(); }

bool DownloadWindow::Open(const common::BoxColors& colors, const char* bar) {
  if (!textwin::StartScreen()) return true;
  textwin::GetCursor(cursorRow_, cursorCol_);
  cursorShown_ = textwin::CursorVisible();
  const int top = (textwin::ScreenRows() - kInnerRows - 2) / 2;
  const int left = (textwin::ScreenCols() - kInnerCols - 2) / 2;
  if (!textwin::OpenWindow(top, left, top + kInnerRows + 1, left + kInnerCols + 1, textwin::kBorderSingle,
                           common::Attr(colors.Border), common::Attr(colors.Window)))
    return false;
  shown_ = true;
  textwin::HideCursor();  // nothing is typed here
  return textwin::ShadowWindow() &&
         textwin::SetTitle("[ Идет загрузка данных ]"_cp, textwin::kTitleCentre, common::Attr(colors.Title)) &&
         ShowBar(bar);
}

bool DownloadWindow::ShowBar(const char* bar) {
  if (!shown_) return true;
  if (!textwin::PrintAt(1, 1, bar, kBarAttr)) return false;
  // The download's looks for keys show nothing: the bar is shown as it grows.
  const int64_t now = clock::NowMs();
  if (now - lastPresentMs_ >= kBarPresentMs) {
    textwin::Refresh();
    lastPresentMs_ = now;
  }
  return true;
}

void DownloadWindow::Close() {
  if (!shown_) return;
  shown_ = false;
  textwin::CloseAllWindows();
  textwin::SetCursor(cursorRow_, cursorCol_);
  if (cursorShown_) textwin::ShowCursor();
}

}  // namespace kvt::stnserv
