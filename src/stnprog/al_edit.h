// The editors of the extension table: the settings of every extension in one
// grid (a column per extension), and the personal phonebook of one.
#pragma once

#include <string>

#include "stnprog/stnprog.h"

namespace kvt::stnprog {

// The settings grid over the first Extensions records.
void EditAl(Stnprog& p);
// The phonebook of an extension (number n) in a small grid at the cursor.
void EditPhonebook(Stnprog& p, AlTbl::Ext& rec, int n);

// The check of a settings cell's field (row 0-21) at version verNum: 0
// accepts, non-zero refuses; a message box says why, and the text may be
// blanked (row 13 from version 12.2 on, row 21 before it).
int CheckSettingCell(std::string& text, int row, double verNum, const common::BoxColors& message);

}  // namespace kvt::stnprog
