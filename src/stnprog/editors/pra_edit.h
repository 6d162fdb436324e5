// The forwarding table's editor.
#pragma once

#include "common/colors.h"
#include "tables/pra_tbl.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

// "[ Переадресация ]": accepted changes go into Target; a loop found
// afterwards is reported, and the user may correct the table again.
void EditForwarding(PraTbl& pra, const StationEnv& env, const common::ColorSets& colors);

}  // namespace kvt::stnprog
