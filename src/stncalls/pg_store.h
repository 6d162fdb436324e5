// The store in a PostgreSQL database, for many exchanges at many sites: the
// connection URI as libpq takes it (the password from the URI, PGPASSWORD or
// ~/.pgpass). Imports of one exchange take turns; imports of different
// exchanges run side by side.
#pragma once

#include <memory>
#include <string>

#include "stncalls/store.h"

namespace kvt::stncalls {

// version 0: a store that is there, for reading only.
std::unique_ptr<Store> OpenPgStore(const std::string& uri, int version, std::string& reason);

}  // namespace kvt::stncalls
