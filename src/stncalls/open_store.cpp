/*
 * Picks the SQLite or Postgres store by the URL's kind and opens it. Writers ask for
 * kSchemaVersion and readers for version 0, which in the Postgres store means a read-only session
 * with the schema left as it is.
 */
#include "stncalls/messages.h"
#include "stncalls/pg_store.h"
#include "stncalls/schema.h"
#include "stncalls/sqlite_store.h"
#include "stncalls/store.h"
#include "text/cp866.h"

namespace kvt::stncalls {

std::unique_ptr<Store> OpenStoreAtVersion(const StoreUrl& url, int version, std::string& reason) {
  std::unique_ptr<Store> store = url.Kind == Engine::Sqlite ? OpenSqliteStore(url.Target, version, reason)
                                                            : OpenPgStore(url.Target, version, reason);
  // The prefix is put on after a success as well, so reason means something only when the store
  // returned is null.
  reason = url.Shown + ": " + reason;  // libpq's messages as it gives them
  return store;
}

// An empty name stands for all exchanges, so finding none means that the store has no exchange at
// all.
bool Store::NoExchange(const std::string& name) {
  reason_ = name.empty() ? Shown("нет ни одной станции"_cp) : Shown("нет станции "_cp) + name;
  return false;
}

std::unique_ptr<Store> OpenStore(const StoreUrl& url, std::string& reason) {
  return OpenStoreAtVersion(url, kSchemaVersion, reason);
}

std::unique_ptr<Store> OpenStoreToRead(const StoreUrl& url, std::string& reason) {
  return OpenStoreAtVersion(url, 0, reason);
}

}  // namespace kvt::stncalls
