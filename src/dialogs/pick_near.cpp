// The pick list under the cursor.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace tw = textwin;

namespace {

// The entries: the count's first ones, up to a null entry that ends the list
// early (the box keeps the room the count asks for).
std::vector<std::string> Entries(int itemCount, const char* const* items) {
  std::vector<std::string> texts;
  for (int i = 0; items && i < itemCount && items[i]; ++i) texts.emplace_back(items[i]);
  return texts;
}

int Pick(int itemWidth, int itemCount, const char* const* items, const MenuColors& colors) {
  int row, col;
  tw::GetCursor(row, col);
  const Box box = FitBox(row + 1, col + 1, itemWidth + 4, itemCount + 2);
  // More items than rows: the list scrolls.
  tw::PickList list{std::max(box.Top, 0),
                    std::max(box.Left, 0),
                    box.Bottom,
                    box.Right,
                    tw::kBorderSingle,
                    common::Attr(colors.Border),
                    common::Attr(colors.Window),
                    common::Attr(colors.Bar),
                    0};
  const int chosen = tw::RunPickList(list, Entries(itemCount, items));
  const int error = tw::ErrorCode();
  tw::SetCursor(row, col);
  tw::SetErrorCode(error);
  return chosen;
}

}  // namespace

int PickNear(int itemWidth, int itemCount, const char* const* items, const MenuColors& colors) {
  return Guarded(-1, [&] { return Pick(itemWidth, itemCount, items, colors); });
}

}  // namespace kvt::dialogs
