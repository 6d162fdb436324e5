// Placeholder until the text-window toolkit is in the tree: the download runs
// as it does without a terminal, showing nothing.
#include "stnserv/download_window.h"

namespace kvt::stnserv {

struct DownloadWindow::State {};

DownloadWindow::~DownloadWindow() { Close(); }

bool DownloadWindow::Open(const common::BoxColors&, const char*) { return true; }

bool DownloadWindow::ShowBar(const char*) { return true; }

void DownloadWindow::Close() {
  delete state_;
  state_ = nullptr;
}

}  // namespace kvt::stnserv
