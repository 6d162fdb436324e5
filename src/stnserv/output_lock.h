// The service program's names for the output lock (it lives in calls/, which
// stncalls shares) and the download's hold on its output.
#pragma once

#include "calls/output_lock.h"
#include "stnserv/hold_output.h"

namespace kvt::stnserv {

using calls::kDefaultLockWaitSeconds;
using calls::LockWaitMs;
using calls::OutputLock;

}  // namespace kvt::stnserv
