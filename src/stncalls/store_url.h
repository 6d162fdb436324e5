// Where the calls are kept: "sqlite:PATH" or a PostgreSQL connection URI.
// A password in the URI is never shown: every text that names the store
// uses its masked form.
#pragma once

#include <string>

namespace kvt::stncalls {

enum class Engine { Sqlite, Postgres };

struct StoreUrl {
  Engine Kind = Engine::Sqlite;
  std::string Target;    // the SQLite file, or the URI as libpq takes it
  std::string Shown;     // the URI with its password masked
  std::string Password;  // the password the URI holds, "" when none
};

// False with a reason for a text that is neither form.
bool ParseStoreUrl(const std::string& text, StoreUrl& out, std::string& reason);

// The text with every occurrence of the password masked.
std::string MaskPassword(std::string text, const std::string& password);

}  // namespace kvt::stncalls
