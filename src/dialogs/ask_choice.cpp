// The question with a row of buttons.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace tw = textwin;

namespace {

// Picks the button's quick key past any leading blanks; an all-blank text gives a blank, an empty
// one 0.
uint8_t FirstNonBlank(const char* text) {
  for (const char* c = text; *c; ++c)
    if (*c != ' ') return static_cast<uint8_t>(*c);
  return static_cast<uint8_t>(text[0]);
}

int Ask(const char* question, const char* const* buttons, int count, const MenuColors& colors) {
  if (!question) question = "";
  const int q = static_cast<int>(std::strlen(question)) + 2;
  // Two columns go with each button and two more with the row: buttons of 2 and 3 characters need
  // 2 * 2 + 2 + 5 = 11.
  int s = 2 * count + 2;
  for (int i = 0; i < count; ++i) s += static_cast<int>(std::strlen(buttons[i]));
  const int width = q > s ? q : s;
  const int left = (tw::ScreenCols() - width) / 2;
  const auto window = common::Attr(colors.Window);
  if (!tw::OpenWindow(10, left, 14, left + width + 1, tw::kBorderSingle, window, window))
    return ShowToolkitFailure(false);
  AddShadow();
  tw::CenterLine(0, question, common::Attr(colors.Text));

  tw::Menu menu;
  menu.layout = tw::MenuLayout::Horizontal;
  const auto noSel = common::Attr(colors.NoSel);
  menu.attrs = {noSel, noSel, noSel, common::Attr(colors.Bar)};
  // Centres the row in the window: width 22 and s 11 put the first button at column 7, and a
  // 2-character text puts the next at 11.
  int col = (width - s) / 2 + 2;
  for (int i = 0; i < count; ++i) {
    tw::MenuItem item;
    item.row = 2;
    item.col = col;
    item.text = buttons[i];
    item.quick = FirstNonBlank(buttons[i]);
    // Tags count from 1, which leaves 0 free as the answer for Esc.
    item.tag = i + 1;
    menu.items.push_back(item);
    col += static_cast<int>(item.text.size()) + 2;
  }
  menu.firstTag = 1;
  const int tag = tw::RunMenu(menu);
  // Esc also comes back as a negative tag, so the error code tells it from a real failure; only
  // Esc goes on to close the window and return 0.
  if (tag < 0 && tw::ErrorCode() != tw::err::kEsc) return ShowToolkitFailure(true);
  tw::CloseWindow();
  return tag < 0 ? 0 : tag;
}

}  // namespace

int AskChoice(const char* question, const char* const* buttons, int count, const MenuColors& colors) {
  return Guarded(-1, [&] { return Ask(question, buttons, count, colors); });
}

}  // namespace kvt::dialogs
