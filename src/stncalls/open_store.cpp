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
  reason = MaskPassword(reason, url.Password);
  if (url.Kind == Engine::Postgres) reason = url.Shown + ": " + reason;
  return store;
}

bool Store::NoExchange(const std::string& name) {
  reason_ = name.empty() ? Shown("нет ни одной станции"_cp) : Shown("нет станции "_cp) + name;
  return false;
}

std::unique_ptr<Store> OpenStore(const StoreUrl& url, std::string& reason) {
  return OpenStoreAtVersion(url, kSchemaVersion, reason);
}

}  // namespace kvt::stncalls
