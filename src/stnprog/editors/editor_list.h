// The editors as the table menu offers them, in its order: each item's text,
// its quick key and the editor it opens.
#pragma once

#include <cstdint>
#include <iterator>

#include "common/colors.h"
#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stnprog {

// The quick key of a menu item: the first character of a CP866 text.
constexpr uint8_t QuickKey(const char* cp866) { return static_cast<uint8_t>(cp866[0]); }

using EditorFn = void (*)(Tables& t, const StationEnv& env, const common::ColorSets& colors);

struct EditorItem {
  const char* Text;  // CP866
  uint8_t Quick;
  // Null for the direction tables: their item opens the sub-menu of the
  // trunk lines and the intercom.
  EditorFn Open;
};

extern const EditorItem kEditorItems[7];
inline constexpr int kEditorCount = static_cast<int>(std::size(kEditorItems));

}  // namespace kvt::stnprog
