// The one-line input box.
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace tw = textwin;

namespace {

int Ask(const char* prompt, char* buffer, int length, const BoxColors& colors) {
  if (!prompt) prompt = "";
  const int p = static_cast<int>(std::strlen(prompt));
  // Prompt at inner column 1, a blank, the field and a blank, centred for 80 columns: with a
  // prompt of 10 and a length of 12, left is 26, right is 52 and the field starts at inner column
  // 12.
  const int left = (74 - length - p) / 2, right = left + p + length + 4;
  const auto window = common::Attr(colors.Window);
  // Checked before the window opens, hence the false: there is nothing to close yet.
  if (length < 1 || !buffer) {
    tw::SetErrorCode(tw::err::kFormat);
    return ShowToolkitFailure(false);
  }
  if (!tw::OpenWindow(9, left, 13, right, tw::kBorderSingle, common::Attr(colors.Border), window))
    return ShowToolkitFailure(false);
  AddShadow();
  tw::PrintAt(1, 1, prompt, window);
  // Keeps the offered text within the field, whose template has length characters.
  if (std::strlen(buffer) > static_cast<std::size_t>(length)) buffer[length] = '\0';
  tw::Form form;
  form.normalAttr = window;
  form.fieldAttr = common::Attr(colors.Field);
  form.fields.push_back(
      {1, p + 2, buffer, std::string(static_cast<std::size_t>(length), '?'), tw::CaseConv::None, true, nullptr});
  const int r = tw::RunForm(form);
  if (r < 0) return ShowToolkitFailure(true);
  tw::CloseWindow();
  return r == 0 ? 0 : 1;
}

}  // namespace

int AskStr(const char* prompt, char* buffer, int length, const BoxColors& colors) {
  return Guarded(-1, [&] { return Ask(prompt, buffer, length, colors); });
}

}  // namespace kvt::dialogs
