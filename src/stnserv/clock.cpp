/*
 * Sets the exchange's clock through the link and records any nonzero result as a communication
 * error.
 */
#include "stnserv/clock.h"

#include "common/err_report.h"
#include "text/cp866.h"

namespace kvt::stnserv {

bool SetClock(Stnserv& s) {
  if (s.Link.SetStationClock() == 0) return true;
  s.Err.SetErr(kProgramName, common::ERR_COM, ": время"_cp);
  return false;
}

}  // namespace kvt::stnserv
