/*
 * Judges the identification already kept in the program's objects. RefuseStation expects a station
 * that StationServable turned down: it names the model whenever the length is enough.
 */
#include "stnserv/station_check.h"

#include "common/err_report.h"
#include "common/format.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

bool KnownModel(uint8_t model) { return model >= 1 && model <= 3; }

}  // namespace

bool StationServable(const Stnserv& s) {
  return s.IdentificationLength >= kIdentificationNeeded && KnownModel(s.Link.Model);
}

void RefuseStation(Stnserv& s) {
  // The length goes first: an answer of 11 bytes is too short for the model to be relied on.
  const std::string why = s.IdentificationLength < kIdentificationNeeded
                              ? common::Format("- Ответ опознания станции короток: %d байт"_cp, s.IdentificationLength)
                              : common::Format("- Модель станции %u не поддерживается"_cp, s.Link.Model + 0u);
  s.Err.SetErr(kProgramName, common::ERR_END, why.c_str());
}

}  // namespace kvt::stnserv
