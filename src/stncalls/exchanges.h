// The exchanges a store holds: whether one of a name is there, and stncalls
// exchanges, each with its calls, its first and last call and its last import.
#pragma once

#include <string>

#include "stncalls/cmdline.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

// Whether the store holds an exchange of the name; false when the store failed.
bool ExchangeKnown(Store& store, const std::string& name, bool& known);

// For a report or a chart: true when opts names no exchange or one that is
// there; else the reason is told.
bool CheckExchange(Store& store, const Options& opts);

int RunExchanges(Store& store);

}  // namespace kvt::stncalls
