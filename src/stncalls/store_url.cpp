/*
 * Sorts a store's text by its scheme into an engine and a target, and builds the form of it that
 * messages show. ParseStoreUrl keeps the URI whole in Target, while Shown and the refusal text go
 * through MaskedUri, which overwrites the span PasswordOf finds. No file or connection is opened
 * here.
 */
#include "stncalls/store_url.h"

#include <algorithm>

#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr const char kMask[] = "***";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// At stays npos when there is no password; an empty password has a valid At with Length 0 and
// still gets the mask.
struct Span {
  std::size_t At = std::string::npos, Length = 0;
};

// Where the password stands: in the user part ("user:secret@") or as the
// value of a "password=" query parameter.
Span PasswordOf(const std::string& uri) {
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return {};
  const std::size_t start = scheme + 3;
  const std::size_t hostEnd = std::min(uri.find_first_of("/?", start), uri.size());
  const std::size_t at = uri.rfind('@', hostEnd);
  if (at != std::string::npos && at >= start) {
    const std::size_t colon = uri.find(':', start);
    // A colon after the "@" is the port's, as in "u@h:5432".
    if (colon < at) return {colon + 1, at - colon - 1};
  }
  const std::size_t query = uri.find('?', start);
  for (std::size_t p = query; p != std::string::npos && p < uri.size(); p = uri.find('&', p + 1)) {
    if (uri.compare(p + 1, 9, "password=") != 0) continue;
    // p stands on the "?" or "&", so the value starts past it and the nine characters of
    // "password=".
    const std::size_t v = p + 10;
    return {v, std::min(uri.find('&', v), uri.size()) - v};
  }
  return {};
}

}  // namespace

std::string MaskedUri(std::string uri) {
  const Span s = PasswordOf(uri);
  if (s.At != std::string::npos) uri.replace(s.At, s.Length, kMask);
  return uri;
}

bool ParseStoreUrl(const std::string& text, StoreUrl& out, std::string& reason) {
  out = StoreUrl{};
  if (StartsWith(text, "sqlite:")) {
    out.Kind = Engine::Sqlite;
    out.Target = text.substr(7);
    out.Shown = out.Target;
    if (out.Target.empty()) {
      reason = text::ToUtf8("у sqlite: нет файла: sqlite:ПУТЬ"_cp);
      return false;
    }
    return true;
  }
  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
    out.Kind = Engine::Postgres;
    out.Target = text;
    out.Shown = MaskedUri(text);
    return true;
  }
  // A mistyped scheme can still carry a password, so the refused text is masked too.
  reason = MaskedUri(text) + text::ToUtf8(": хранилище задают как sqlite:ПУТЬ или postgresql://..."_cp);
  return false;
}

}  // namespace kvt::stncalls
