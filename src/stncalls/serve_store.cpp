#include "stncalls/serve_store.h"

#include <sys/stat.h>

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// A path as the path of an SQLite "file:" address.
std::string UriPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool IsUri(const std::string& target) {
  return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

}  // namespace

StoreUrl ReadOnlyUrl(const StoreUrl& url) {
  StoreUrl ro = url;
  if (url.Kind == Engine::Sqlite) {
    ro.Target = "file:" + UriPath(url.Target) + "?mode=ro";
  } else if (IsUri(url.Target)) {
    ro.Target += url.Target.find('?') == std::string::npos ? "?" : "&";
    ro.Target += "options=-c%20default_transaction_read_only%3Don";
  } else {
    ro.Target += " options='-c default_transaction_read_only=on'";
  }
  return ro;
}

std::unique_ptr<Store> OpenServeStore(const StoreUrl& url, std::string& reason) {
  struct stat st;
  if (url.Kind == Engine::Sqlite && stat(url.Target.c_str(), &st) != 0) {
    reason = url.Target + Shown(": хранилища нет, сначала stncalls import"_cp);
    return nullptr;
  }
  const StoreUrl ro = ReadOnlyUrl(url);
  std::unique_ptr<Store> store = OpenStore(ro, reason);
  if (store) return store;
  // Only a migration writes while a store opens.
  if (reason.find("readonly") != std::string::npos || reason.find("read-only") != std::string::npos)
    reason = (url.Kind == Engine::Sqlite ? url.Target : url.Shown) +
             Shown(": хранилище прежней версии, его обновит stncalls import"_cp);
  for (std::size_t at; (at = reason.find(ro.Target)) != std::string::npos;)
    reason.replace(at, ro.Target.size(), url.Target);
  return nullptr;
}

}  // namespace kvt::stncalls
