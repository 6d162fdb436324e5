// The direction tables' editor.
#pragma once

#include <string>

#include "common/colors.h"
#include "tables/nav_tbl.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

// "[ Наведение ...]" of table t, chosen by the sub-menu item itemText
// (named in the title); accepted changes go into Cells[t].
void EditDirections(NavTbl& nav, int t, const char* itemText, const StationEnv& env, const common::ColorSets& colors);
// A cell's check: blank, or an extension 20 .. 19 + extensions; otherwise a
// message box tells the range and the entry is refused (non-zero).
int CheckDirectionCell(const std::string& text, int extensions, const common::BoxColors& message);

}  // namespace kvt::stnprog
