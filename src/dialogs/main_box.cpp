// The program's main frame.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace tw = textwin;

namespace {

// 1 drawn, -1 the toolkit refused the window.
int Draw(const char* caption, const char* corner, const BoxColors& colors) {
  const int rows = tw::ScreenRows(), cols = tw::ScreenCols();
  const auto border = common::Attr(colors.Border), window = common::Attr(colors.Window);
  // Ending at rows - 2 leaves the last screen row free: 25 rows give 0 to 23.
  if (!tw::OpenWindow(0, 0, rows - 2, cols - 1, tw::kBorderDouble, border, window)) return -1;
  tw::HorizontalLine(2, tw::kBorderDouble, border);
  tw::CenterLine(1, caption ? caption : "", common::Attr(colors.Text));
  const int len = corner ? static_cast<int>(std::strlen(corner)) : 0;
  // Right-aligned: at 80 columns a 10-character text starts at column 68.
  if (len) tw::BorderText(tw::Edge::Top, cols - len - 2, corner, window);
  // Screen rows 4 .. rows - 3 inside the frame: window rows from 3.
  tw::FillRect(3, 0, rows - 4, cols - 3, 176, window);
  return 1;
}

}  // namespace

int MainBox(const char* caption, const char* corner, const BoxColors& colors, ErrReport& err) {
  // A refused window and an exception both arrive as -1; Guarded closes a window opened before the
  // exception, so a failed frame does not stay on the screen.
  const int drawn = Guarded(-1, [&] { return Draw(caption, corner, colors); });
  if (drawn >= 0) return drawn;
  err.SetErr("MainBox", common::ERR_CXL, nullptr);
  return 0;
}

}  // namespace kvt::dialogs
