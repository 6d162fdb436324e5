// The store in an SQLite file: WAL mode, so reports read while an import
// writes, and a busy timeout, so a second import waits for the first.
#pragma once

#include <memory>
#include <string>

#include "stncalls/store.h"

namespace kvt::stncalls {

// Opens (or creates) the file and migrates its schema up to version; with
// version 0 opens a store that is there for reading only.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int version, std::string& reason);

}  // namespace kvt::stncalls
