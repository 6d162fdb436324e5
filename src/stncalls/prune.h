// stncalls prune: the calls before a day removed for good, in one
// transaction; the store keeps the day, so a later import of a file that
// still holds them does not bring them back.
#pragma once

#include "stncalls/cmdline.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// Prunes opts.Before (of opts.Exchange, or of every exchange), asks
// nothing, and prints how many calls went; the exit status.
int RunPrune(Store& store, const Options& opts);

}  // namespace kvt::stncalls
