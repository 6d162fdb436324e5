// Where the calls are kept: "sqlite:PATH" or a PostgreSQL connection URI.
// A password in the URI is never shown: every text that names the store
// uses its form with the password field masked.
#pragma once

#include <string>

namespace kvt::stncalls {

enum class Engine { Sqlite, Postgres };

struct StoreUrl {
  Engine Kind = Engine::Sqlite;
  std::string Target;  // the SQLite file, or the URI as libpq takes it
  std::string Shown;   // the file, or the URI with its password field masked
};

// False with a reason for a text that is neither form.
bool ParseStoreUrl(const std::string& text, StoreUrl& out, std::string& reason);

// The URI with its password field (of the user part or the query) masked.
std::string MaskedUri(std::string uri);

}  // namespace kvt::stncalls
