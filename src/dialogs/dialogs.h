// The standard dialogs shared by the programs, built on the text-window
// toolkit: the main frame, the message box, the one-line input, the question
// with buttons, the file-name and port prompts, the pick list under the cursor
// and the small routines they share. Every dialog but the main frame gives
// back the screen it covered. Texts are CP866; positions are 0-based, row first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/colors.h"
#include "common/err_report.h"
#include "text/cp866.h"
#include "textwin/window.h"

namespace kvt::dialogs {

using common::BoxColors;
using common::ErrReport;
using common::MenuColors;
using text::UpperStr;

using textwin::Box;

// Placement of a box of the given inner size: a negative top or left centres
// it; bottom and right follow from the size, limited to the screen.
Box PlaceBox(int innerWidth, int innerHeight, int top = -1, int left = -1);
// A box of the given outer size at (top, left), moved up and left as far as
// needed to stay on the screen.
Box FitBox(int top, int left, int outerWidth, int outerHeight);
// The rows a layout uses: the screen's but its last, which stays free as under
// the main frame, so that every window fits a terminal of 24 rows.
int LayoutRows();
// FitBox for a box with a shadow: the box and its shadow keep to LayoutRows.
Box FitShadowedBox(int top, int left, int outerWidth, int outerHeight);
// Whether a shadow under the box still falls inside LayoutRows.
bool ShadowFits(int bottom);
// Gives the active window a shadow (attribute 8).
void AddShadow();

// The program's main frame over the screen but its last row: caption centred
// under the top border, a separator, the corner text in the top border and a
// shaded background. 1 drawn, 0 failed (error 7 at "MainBox" in err). Stays open.
int MainBox(const char* caption, const char* corner, const BoxColors& colors, ErrReport& err);

// A message box under (or over) the cursor, titled "[ Внимание ]", that waits
// for a key. Without colours it is white on blue. 0 shown, 8 it does not fit,
// otherwise the toolkit's error code.
int AttnBox(const char* text, const BoxColors* colors = nullptr);

// A one-line input box in the middle of the screen. buffer holds length + 1
// characters and comes with the text offered; it is cut to length. 0 accepted
// (the buffer then holds the text blank-filled to length), 1 Esc (the buffer
// as it was), -1 toolkit failure (shown in the error box).
int AskStr(const char* prompt, char* buffer, int length, const BoxColors& colors);

// A question with a row of buttons (each one's first non-blank character is
// its quick key). 1..count the button chosen, 0 Esc, -1 toolkit failure.
int AskChoice(const char* question, const char* const* buttons, int count, const MenuColors& colors);

// Asks for a file name until one suits the mode: 'R'/'r' the file must exist;
// 'W'/'w' an existing file must be writable and the user confirms writing
// into it; other letters take any name. The name (relative to the working
// directory, DOS style) comes back as typed when it names an existing file
// (any extension), else normalised (AddDefExt). 0 accepted,
// 2 Esc, 7 toolkit failure (place "AskFilNam" in err).
int AskFilNam(const char* prompt, char* name, int length, const BoxColors& input, const MenuColors& question,
              const char* defExt, ErrReport& err, char mode);

// Asks for a port number 1..4. The number, 0 Esc, -1 toolkit failure.
int AskPort(const BoxColors& colors);

// A pick list opened under and right of the cursor. The index chosen from 0,
// or -1 for Esc (or a failure).
int PickNear(int itemWidth, int itemCount, const char* const* items, const MenuColors& colors);

// A file name normalised: trailing blanks dropped, the default extension
// added when the last component has none (a leading full stop of the
// extension is optional), then upper-cased (Latin letters only).
std::string AddDefExt(std::string_view source, std::string_view defExt);
// The same into a buffer of destSize bytes (cut to fit); dest may be source.
void AddDefExt(char* dest, std::size_t destSize, const char* source, const char* defExt);

}  // namespace kvt::dialogs
