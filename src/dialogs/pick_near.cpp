// The pick list under the cursor.
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace tw = textwin;

int PickNear(int itemWidth, int itemCount, const char* const* items, const MenuColors& colors) {
  int row, col;
  tw::GetCursor(row, col);
  int top = row + 1, left = col + 1, bottom, right;
  FitBox(top, left, bottom, right, itemWidth + 4, itemCount + 2);
  if (top < 0) top = 0;  // more items than rows: the list scrolls
  std::vector<std::string> texts;
  for (int i = 0; i < itemCount; ++i) texts.emplace_back(items[i]);
  tw::PickList list{top,
                    left,
                    bottom,
                    right,
                    tw::kBorderSingle,
                    static_cast<uint8_t>(colors.Border),
                    static_cast<uint8_t>(colors.Window),
                    static_cast<uint8_t>(colors.Bar),
                    0};
  const int chosen = tw::RunPickList(list, texts);
  tw::SetCursor(row, col);
  return chosen;
}

}  // namespace kvt::dialogs
