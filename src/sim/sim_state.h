// The exchange's memory between runs of stnsim: call buffer, number tables,
// programmable tables and clock, in a text file of tagged hex lines.
#pragma once

#include <string>

#include "sim/sim_core.h"

namespace kvt::sim {

// Writes the state through a temporary file renamed over `path`.
bool SaveState(const std::string& path, SimCore& core);

enum class StateLoad { Loaded, Missing, Bad };
// Replaces the core's contents with the file's; a missing or bad file
// changes nothing.
StateLoad LoadState(const std::string& path, SimCore& core);

}  // namespace kvt::sim
