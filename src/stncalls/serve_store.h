// The store as the web report opens it: for reading only, so that no
// request can change it, whatever the request is.
#pragma once

#include <memory>
#include <string>

#include "stncalls/store.h"
#include "stncalls/store_url.h"

namespace kvt::stncalls {

// The store opened to read (nothing made, migrated or written) and of the
// schema the pages query; nullptr with the reason (UTF-8), which names the
// import that brings an older store up to date.
std::unique_ptr<Store> OpenServeStore(const StoreUrl& url, std::string& reason);

}  // namespace kvt::stncalls
