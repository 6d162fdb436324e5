// Why a failed exchange with the exchange failed, told after the message: a
// log of an unattended run then tells a pulled cable from a wrong speed or a
// port held by another program.
#pragma once

#include <string>

#include "common/err_report.h"
#include "link/station_link.h"

namespace kvt::appshell {

// When the run ends on a link error (code 4) and the link knows why, the
// reason as the one line (in the terminal's charset, with its line end) that
// goes to standard error once the message is out; else empty.
std::string LinkReasonLine(const common::ErrReport& err, const link::StationLink& link);

}  // namespace kvt::appshell
