/*
 * Turns the exchange's version text into numbers and checks its trunk and extension counts against
 * the tables' limits, both ends included.
 */
#include "stnprog/station_env.h"

#include <cstdlib>

#include "common/tables_cfg.h"

namespace kvt::stnprog {

int StationEnv::VersionWhole() const { return static_cast<int>(common::ReadDecimal(Version.c_str())); }

bool SizeServed(int trunks, int extensions) {
  return trunks >= 0 && trunks <= kMaxTrunks && extensions >= kMinExtensions && extensions <= kMaxExtensions;
}

double VersionValue(const std::string& version) {
  // Only digits and one point count: no exponent, sign or hexadecimal form.
  std::string number;
  bool point = false;
  for (char c : version) {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  // "12.2" gives 12.2, "12.2.1" stops at the second point and also gives 12.2, and a text starting
  // with a letter gives 0.
  return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

}  // namespace kvt::stnprog
