// The external numbers' editors.
#pragma once

#include "common/colors.h"
#include "tables/vn_tbl.h"

namespace kvt::stnprog {

// "[ Общая записная книжка ]" (groups 0-2) and "[ Номера охранной
// сигнализации]" (group 3): accepted changes go into the groups.
void EditCommonBook(VnTbl& vn, const common::ColorSets& colors);
void EditAlarmNumbers(VnTbl& vn, const common::ColorSets& colors);

}  // namespace kvt::stnprog
