// The timer table's editor.
#pragma once

#include "common/colors.h"
#include "tables/vr_tbl.h"

namespace kvt::stnprog {

// "[ Временные параметры  ]": the steps of each timer, 1-10; accepted
// changes go into Value.
void EditTimers(VrTbl& vr, const common::ColorSets& colors);

}  // namespace kvt::stnprog
