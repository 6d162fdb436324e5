// The line that says what a download did: how many records it stored and
// where, how many markers it passed over, whether the exchange's buffer is
// empty now, and after a failure or an interruption how far it came.
#pragma once

#include <string>

#include "stnserv/download.h"

namespace kvt::stnserv {

// The text of the line (CP866), after the date and time.
std::string DownloadSummary(const DownloadTally& tally, const std::string& outName);

// Tells the line, with this PC's date and time in front; in dialog mode it is
// held while a window is up and written once the screen has closed.
void TellDownload(const Stnserv& s, const DownloadTally& tally);

}  // namespace kvt::stnserv
