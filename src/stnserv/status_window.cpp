#include "stnserv/status_window.h"

#include "clock/ticks.h"
#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

constexpr uint8_t kStatusAttr = 0x5F;
constexpr int kShowTicks = 30;

void Wait(bool waitForKey) {
  if (!waitForKey) {
    textwin::Refresh();
    clock::WaitTicks(kShowTicks);
    return;
  }
  textwin::WaitKey();
  textwin::FlushKeys();
}

}  // namespace

bool StatusWindowAvailable() { return textwin::StartScreen(); }

// Nothing is typed into the window, so no cursor blinks in it; the cursor is
// given back as it was.
bool ShowStatusWindow(const std::string& line, bool waitForKey) {
  if (!textwin::OpenWindow(0, 0, 2, 79, textwin::kBorderDouble, kStatusAttr, kStatusAttr)) return false;
  const bool cursorShown = textwin::CursorVisible();
  textwin::HideCursor();
  const bool ok = textwin::CenterLine(0, line, kStatusAttr);
  if (ok) Wait(waitForKey);
  const bool closed = textwin::CloseWindow();
  if (cursorShown) textwin::ShowCursor();
  return closed && ok;
}

}  // namespace kvt::stnserv
