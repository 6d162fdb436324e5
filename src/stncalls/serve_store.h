// The store as the web report opens it: for reading only, so that no
// request can change it, whatever the request is.
#pragma once

#include <memory>
#include <string>

#include "stncalls/store.h"
#include "stncalls/store_url.h"

namespace kvt::stncalls {

// The store opened read-only: an SQLite file that must be there (nothing is
// created), a PostgreSQL session whose every transaction is read-only.
// nullptr with the reason (UTF-8).
std::unique_ptr<Store> OpenServeStore(const StoreUrl& url, std::string& reason);

// The URL as the engine is asked to open it read-only.
StoreUrl ReadOnlyUrl(const StoreUrl& url);

}  // namespace kvt::stncalls
