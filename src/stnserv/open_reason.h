// Why a download's output cannot be opened, for the line on standard error.
#pragma once

#include <string>

#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// The reason (CP866) that s.OutName cannot be opened, the system's error
// err, and the remedy where there is one.
std::string OutputOpenReason(const Stnserv& s, int err);

// The reason for a database that is not a regular file.
std::string NotAFileReason(const Stnserv& s);

}  // namespace kvt::stnserv
