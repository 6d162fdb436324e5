/*
 * Tells an SQLite path from a PostgreSQL URI by its prefix and finds the URI's password, so that
 * messages can carry the text with "***" in its place.
 */
#include "stncalls/store_url.h"

namespace kvt::stncalls {

namespace {

constexpr const char kMask[] = "***";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The password of the user part ("user:secret@") and of a "password=" query
// parameter; both percent-encoded forms are masked as they are written.
std::string PasswordOf(const std::string& uri) {
  const std::size_t start = uri.find("://") + 3;
  const std::size_t hostEnd = uri.find_first_of("/?", start);
  const std::string authority = uri.substr(start, hostEnd == std::string::npos ? std::string::npos : hostEnd - start);
  // The last @ ends the user part, so "u:a@b@host" gives "a@b". In "u@host:5432" the colon comes
  // after it and starts a port, not a password.
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::size_t colon = authority.find(':');
    if (colon != std::string::npos && colon < at) return authority.substr(colon + 1, at - colon - 1);
  }
  for (const char* key : {"?password=", "&password="}) {
    const std::size_t p = uri.find(key);
    if (p == std::string::npos) continue;
    const std::size_t v = p + std::string(key).size();
    return uri.substr(v, uri.find('&', v) == std::string::npos ? std::string::npos : uri.find('&', v) - v);
  }
  return {};
}

}  // namespace

std::string MaskPassword(std::string text, const std::string& password) {
  // An empty password would match everywhere, and the loop would lengthen the text without end.
  if (password.empty()) return text;
  // The search resumes behind the mask (sizeof counts the closing zero, hence - 1); otherwise a
  // password of "*" would be found in its own mask forever.
  for (std::size_t p = text.find(password); p != std::string::npos; p = text.find(password, p + sizeof kMask - 1))
    text.replace(p, password.size(), kMask);
  return text;
}

bool ParseStoreUrl(const std::string& text, StoreUrl& out, std::string& reason) {
  out = StoreUrl{};
  if (StartsWith(text, "sqlite:")) {
    out.Kind = Engine::Sqlite;
    out.Target = text.substr(7);
    out.Shown = text;
    if (out.Target.empty()) {
      reason = "--db sqlite: needs a file: sqlite:PATH";
      return false;
    }
    return true;
  }
  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
    out.Kind = Engine::Postgres;
    out.Target = text;
    out.Password = PasswordOf(text);
    out.Shown = MaskPassword(text, out.Password);
    return true;
  }
  reason = "--db " + MaskPassword(text, PasswordOf(text.find("://") == std::string::npos ? "x://" : text)) +
           ": sqlite:PATH or postgresql://...";
  return false;
}

}  // namespace kvt::stncalls
