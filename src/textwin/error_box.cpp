// The toolkit's error box.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "textwin/toolkit.h"

namespace kvt::textwin {

namespace {

constexpr uint8_t kBoxAttr = 79;   // white on red: border and title
constexpr uint8_t kTextAttr = 78;  // yellow on red: the text

}  // namespace

void ErrorBox(const char* cp866Text) {
  if (!StartScreen()) return;
  const int rows = ScreenRows(), cols = ScreenCols();
  std::string_view text = cp866Text ? cp866Text : "";
  text = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(cols - 4)));
  const int width = static_cast<int>(text.size()) + 3;  // right column - left column

  int curRow, curCol;
  GetCursor(curRow, curCol);
  int top = curRow <= rows - 5 ? curRow + 2 : curRow - 4;
  int left = std::min(curCol, cols - 1 - width);
  int error = ErrorCode();  // the box must not change the error being shown
  if (!OpenWindow(top, left, top + 2, left + width, kBorderSingle, kBoxAttr, kTextAttr)) {
    SetErrorCode(error);
    return;
  }
  SetTitle("[ Error ]", kTitleCentre, kBoxAttr);
  PrintAt(0, 1, text, kTextAttr);
  HideCursor();
  Beep();
  WaitKey();
  CloseWindow();  // also puts the cursor back as it was
  SetErrorCode(error);
}

}  // namespace kvt::textwin
