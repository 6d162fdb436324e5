// The editors of the external numbers: the common phonebook (groups 0-2,
// codes 070-099 side by side) and the alarm numbers (group 3).
#pragma once

#include "stnprog/stnprog.h"

namespace kvt::stnprog {

void EditCommonBook(Stnprog& p);
void EditAlarmNumbers(Stnprog& p);

}  // namespace kvt::stnprog
