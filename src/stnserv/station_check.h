// Whether the identified exchange can be served: its records are decoded by
// the layouts of models 1, 2 and 3 only, and an identification shorter than
// the frame key's byte leaves the model and the key unknown. Such an
// exchange gets no clock set and gives up no record.
#pragma once

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// Identification bytes up to and including the frame key (byte 11).
inline constexpr int kIdentificationNeeded = 12;

// True when clock and download may go ahead (no error is set either way).
bool StationServable(const Stnserv& s);

// Ends a run that asked for the clock or the download of an exchange that
// cannot be served: code 2 with place "Stnserv" and the reason as detail.
void RefuseStation(Stnserv& s);

}  // namespace kvt::stnserv
