/*
 * Shows one line in a window of its own and returns after the window is closed.
 * StatusWindowAvailable must have started the screen before.
 */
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

bool ShowStatusWindow(const std::string& line, bool waitForKey) {
  if (!textwin::OpenWindow(0, 0, 2, 79, textwin::kBorderDouble, kStatusAttr, kStatusAttr)) return false;
  const bool ok = textwin::CenterLine(0, line, kStatusAttr);
  if (ok) Wait(waitForKey);
  // The close stands first so that the window goes away even when the line could not be written.
  return textwin::CloseWindow() && ok;
}

}  // namespace kvt::stnserv
