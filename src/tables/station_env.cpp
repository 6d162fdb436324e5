/*
 * Reads version texts as numbers and decides whether an exchange's model, version and size are
 * ones the tables can serve.
 */
#include "tables/station_env.h"

#include <cstdlib>

#include "common/format_fixed.h"
#include "text/cp866.h"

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
      // A second point ends the number, so "12.2.1" gives 12.2.
      point = true;
      number += c;
    } else {
      break;
    }
  }
  // A text without digits gives 0, a lone point included, since strtod finds nothing to convert.
  return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

const char* StationRefusal(int model, Version version, int trunks, int extensions) {
  // The first check that fails gives the reason, so a wrong model hides a wrong version or size.
  if (model != 1) return "- Программа работает только с Р20 и Р38"_cp;
  if (!version.Served()) return "- Программа работает с версией ПО не ниже 10.0"_cp;
  if (!SizeServed(trunks, extensions)) return "- Программа работает со станциями до 6 СЛ и от 1 до 32 АЛ"_cp;
  return nullptr;
}

}  // namespace kvt::stnprog
