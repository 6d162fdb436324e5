/*
 * Quotes or escapes texts for CSV and JSON output.
 */
#include "common/data_fields.h"

#include <nlohmann/json.hpp>

namespace kvt::common {

std::string CsvField(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JsonString(const std::string& utf8) {
  // With the library's default handler dump would throw on invalid UTF-8; replace keeps it going.
  return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kvt::common
