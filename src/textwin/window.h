// Windows: a stack of rectangles on the screen, the top one active. Each
// window keeps what it covers (its shadow included) and gives it back when it
// closes. Drawing positions are relative to the active window's inner corner
// (inside the border); texts are CP866 and are cut at the window's edge.
// Operations return false (or 0) and set the error code when they fail.
#pragma once

#include <cstdint>
#include <string_view>

#include "textwin/box_chars.h"

namespace kvt::textwin {

// A rectangle on the screen by its outer corners (border included), rows and
// columns from 0.
struct Box {
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct WindowInfo {
  int id = 0;
  int top = 0, left = 0, bottom = 0, right = 0;  // outer corners on the screen
  bool border = false;
  uint8_t borderAttr = 7, windowAttr = 7;
  int InnerTop() const { return border ? top + 1 : top; }
  int InnerLeft() const { return border ? left + 1 : left; }
  int InnerRows() const { return bottom - top + 1 - (border ? 2 : 0); }
  int InnerCols() const { return right - left + 1 - (border ? 2 : 0); }
};

// Title positions on the top border.
inline constexpr int kTitleLeft = 1;
inline constexpr int kTitleCentre = 2;
inline constexpr int kTitleRight = 3;

enum class Edge { Top, Bottom };

// Opens a window over the screen rectangle (outer corners, border included),
// with border style (box_chars.h) and the attributes of border and inside,
// and makes it active. Returns its id, or 0 (error 5 coordinates, 9 style,
// 23 no screen).
int OpenWindow(int top, int left, int bottom, int right, int style, uint8_t borderAttr, uint8_t windowAttr);
// Closes the active window, restoring what it covered and the cursor.
bool CloseWindow();
void CloseAllWindows();
// Id of the active window, 0 when none.
int ActiveWindow();
int WindowCount();
// The active window's placement; false (error 4) when there is none.
bool ActiveWindowInfo(WindowInfo& info);

// Shadow right of and below the active window: attribute 8, characters kept.
bool ShadowWindow();
// Title on the top border: kTitleLeft, kTitleCentre, anything else right.
bool SetTitle(std::string_view text, int position, uint8_t attr);
// Text on the top or bottom border, starting offset columns from the window's
// outer left column.
bool BorderText(Edge edge, int offset, std::string_view text, uint8_t attr);

bool PrintAt(int row, int col, std::string_view text, uint8_t attr);
// Text centred on an inner row.
bool CenterLine(int row, std::string_view text, uint8_t attr);
// Fills an inner rectangle with a character.
bool FillRect(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr);
// Blanks the whole inside.
bool ClearWindow(uint8_t attr);
// A line across the window on an inner row, joined to the border; style as for
// borders (its horizontal weight counts).
bool HorizontalLine(int row, int style, uint8_t attr);
// A vertical line in an inner column from row top to row bottom; -1 and the
// inner row count reach onto the border, where the line joins it.
bool VerticalLine(int col, int top, int bottom, int style, uint8_t attr);
// Cursor at an inner position of the active window.
bool SetWindowCursor(int row, int col);

// Drawing straight on the screen, outside the windows (absolute positions).
bool ScreenPrint(int row, int col, std::string_view text, uint8_t attr);
bool ScreenFill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr);

}  // namespace kvt::textwin
