// The extension table's editors.
#pragma once

#include <string>

#include "common/colors.h"
#include "tables/al_tbl.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

// "[ Установки АЛ ]" over the first Extensions records: accepted changes go
// into Settings, and row 21 into DirectCall.
void EditExtensions(AlTbl& al, const StationEnv& env, const common::ColorSets& colors);
// The phonebook of an extension (number n) in a small grid at the cursor;
// accepted changes go into its Phonebook.
void EditPhonebook(AlTbl::Ext& rec, int n, const common::ColorSets& colors);
// The check of a settings cell's field (row 0-21) at version verNum: 0
// accepts, non-zero refuses; a message box says why, and the text may be
// blanked (row 13 from version 12.2 on, row 21 before it).
int CheckSetting(std::string& text, int row, Version version, const common::BoxColors& message);

}  // namespace kvt::stnprog
