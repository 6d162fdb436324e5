// The toolkit's error box.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "textwin/toolkit.h"

namespace kvt::textwin {

namespace {

constexpr uint8_t kBoxAttr = 79;   // white on red: border and title
constexpr uint8_t kTextAttr = 78;  // yellow on red: the text

// The text in lines of at most `width` characters, broken at blanks where
// there is one (a word longer than a line is cut).
std::vector<std::string> WrapAtBlanks(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

}  // namespace

void ErrorBox(const char* cp866Text, const std::vector<std::string>& reasons) {
  if (!StartScreen()) return;
  const int rows = ScreenRows(), cols = ScreenCols();
  const std::size_t room = static_cast<std::size_t>(cols - 4);
  std::string_view text = cp866Text ? cp866Text : "";
  text = text.substr(0, std::min(text.size(), room));
  std::vector<std::string> lines;
  for (const std::string& reason : reasons)
    for (std::string& line : WrapAtBlanks(reason, room)) lines.push_back(std::move(line));
  if (lines.size() > static_cast<std::size_t>(rows - 3)) lines.resize(static_cast<std::size_t>(rows - 3));
  std::size_t inner = text.size();
  for (const std::string& line : lines) inner = std::max(inner, line.size());
  const int width = static_cast<int>(inner) + 3;          // right column - left column
  const int height = 2 + static_cast<int>(lines.size());  // bottom row - top row

  int curRow, curCol;
  GetCursor(curRow, curCol);
  int top = curRow <= rows - 5 ? curRow + 2 : curRow - 4;
  top = std::max(0, std::min(top, rows - 1 - height));
  int left = std::min(curCol, cols - 1 - width);
  int error = ErrorCode();  // the box must not change the error being shown
  if (!OpenWindow(top, left, top + height, left + width, kBorderSingle, kBoxAttr, kTextAttr)) {
    SetErrorCode(error);
    return;
  }
  SetTitle("[ Error ]", kTitleCentre, kBoxAttr);
  PrintAt(0, 1, text, kTextAttr);
  for (std::size_t i = 0; i < lines.size(); ++i) PrintAt(static_cast<int>(i) + 1, 1, lines[i], kTextAttr);
  HideCursor();
  Beep();
  WaitKey();
  CloseWindow();  // also puts the cursor back as it was
  SetErrorCode(error);
}

}  // namespace kvt::textwin
