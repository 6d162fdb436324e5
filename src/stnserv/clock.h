// Setting the exchange's clock from the PC clock (/t).
#pragma once

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// Sends the PC's date and time; the exchange must answer with an empty
// frame. Otherwise code 4 with detail ": время" and false.
bool SetClock(Stnserv& s);

}  // namespace kvt::stnserv
