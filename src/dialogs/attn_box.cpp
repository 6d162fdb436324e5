// The message box that waits for a key.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace tw = textwin;

namespace {

struct Attrs {
  uint8_t frame, title, text;
};

Attrs AttnAttrs(const BoxColors* colors) {
  // A monochrome display overrides the caller's colours.
  if (tw::MonochromeDisplay()) return {7, 15, 15};
  if (!colors) return {31, 31, 30};
  return {common::Attr(colors->Window), common::Attr(colors->Title), common::Attr(colors->Text)};
}

int RunAttnBox(const char* text, const BoxColors* colors) {
  const Attrs a = AttnAttrs(colors);
  if (!text) text = "";
  int row, col;
  tw::GetCursor(row, col);
  const int w = static_cast<int>(std::strlen(text)) + 3;
  const int cols = tw::ScreenCols();
  // Two rows under the cursor while the three-row box still fits 25 rows: row 20 gives 22 to 24.
  // From row 21 on it goes above, at 17 to 19.
  const int top = row <= 20 ? row + 2 : row - 4;
  int left = col;
  // Moves the box left when it would reach the last column: at 80 columns a 10-character text (w
  // is 13) with the cursor at column 70 gives left 64.
  if (left + w >= cols - 1) left = cols - w - 3;
  // A text too wide for that is refused before a window exists.
  if (left < 0) {
    tw::SetErrorCode(tw::err::kTooLong);
    return tw::err::kTooLong;
  }
  if (!tw::OpenWindow(top, left, top + 2, left + w, tw::kBorderSingle, a.frame, a.frame)) return tw::ErrorCode();
  AddShadow();
  tw::SetTitle("[ Внимание ]"_cp, tw::kTitleCentre, a.title);
  tw::ClearWindow(a.text);
  tw::PrintAt(0, 1, text, a.text);
  tw::Beep();
  tw::WaitKey();
  tw::CloseWindow();
  tw::SetCursor(row, col);
  tw::SetErrorCode(0);
  return 0;
}

}  // namespace

int AttnBox(const char* text, const BoxColors* colors) {
  return Guarded(textwin::err::kMemory, [&] { return RunAttnBox(text, colors); });
}

}  // namespace kvt::dialogs
