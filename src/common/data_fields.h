// The fields of the machine-readable outputs (CSV and JSON) every program
// writes them through, so a text with quotes, line ends or control bytes is
// quoted or escaped the same way everywhere.
#pragma once

#include <string>

namespace kvt::common {

// A CSV field: as it is, or in double quotes (a quote doubled) when it holds
// a comma, a quote or a line end.
std::string CsvField(const std::string& utf8);

// A JSON string: quoted, with quotes, backslashes and control bytes escaped;
// a byte that is not UTF-8 becomes U+FFFD, so the result always parses.
std::string JsonString(const std::string& utf8);

}  // namespace kvt::common
