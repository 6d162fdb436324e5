// The trunk-line table's editor.
#pragma once

#include "common/colors.h"
#include "tables/sl_tbl.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

// "[ Параметры СЛ ]": the city numbers are read from their file first;
// accepted changes go into the table and the city numbers into the file (a
// failed save is reported in a message box).
void EditTrunkLines(SlTbl& sl, const StationEnv& env, const common::ColorSets& colors);

}  // namespace kvt::stnprog
