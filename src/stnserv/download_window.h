// The download's window: 40 by 3 inside, centred, with a shadow, the title
// "[ Идет загрузка данных ]" and the progress bar in its middle row. It is
// shown only when a screen can be started (a terminal is there); without one
// every operation succeeds and shows nothing.
#pragma once

#include <cstdint>
#include <initializer_list>  // for common/colors.h

#include "common/colors.h"

namespace kvt::stnserv {

class DownloadWindow {
 public:
  DownloadWindow() = default;
  ~DownloadWindow();
  DownloadWindow(const DownloadWindow&) = delete;
  DownloadWindow& operator=(const DownloadWindow&) = delete;

  // Remembers the cursor and opens the window with the bar; false when the
  // window cannot be opened, titled or written.
  bool Open(const common::BoxColors& colors, const char* bar);
  // Writes the bar again, shown on the terminal when the last showing is a
  // while ago; false when it cannot be written.
  bool ShowBar(const char* bar);
  // Closes the toolkit's windows and puts the cursor back, shown again when it
  // was before (the window hides it).
  void Close();

 private:
  bool shown_ = false;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  bool cursorShown_ = true;
  int64_t lastPresentMs_ = INT64_MIN / 2;
};

}  // namespace kvt::stnserv
