/*
 * Opens the store for the pages and refuses one whose schema is older than their SQL expects,
 * since a store opened to read is not migrated.
 */
#include "stncalls/serve_store.h"

#include "stncalls/messages.h"
#include "stncalls/schema.h"
#include "text/cp866.h"

namespace kvt::stncalls {

std::unique_ptr<Store> OpenServeStore(const StoreUrl& url, std::string& reason) {
  std::unique_ptr<Store> store = OpenStoreToRead(url, reason);
  if (store && store->SchemaVersion() < kSchemaVersion) {
    reason = (url.Kind == Engine::Sqlite ? url.Target : url.Shown) +
             Shown(": хранилище прежней версии, его обновит stncalls import"_cp);
    return nullptr;
  }
  return store;
}

}  // namespace kvt::stncalls
