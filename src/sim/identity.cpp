/*
 * Builds the identification block the exchange sends and derives the version and time-unit values
 * the rest of the simulator works with. The version is kept as text: the numeric getters parse it
 * on each call, while the block carries it packed into two bytes.
 */
#include "sim/identity.h"

#include <cstdlib>

#include "link/protocol.h"
#include "link/station_time.h"

namespace kvt::sim {

uint8_t Identity::EffectiveUnitSeconds() const { return link::UsableUnitSeconds(UnitSeconds); }

int Identity::VersionMajor() const { return std::atoi(Version.c_str()); }

double Identity::VersionNumber() const { return std::strtod(Version.c_str(), nullptr); }

// "12.2" gives byte6 0x22 and byte7 0x01; "129.15" gives 0x9F and 0x12. The outputs are written
// only on success.
bool VersionBytes(const std::string& version, uint8_t& byte6, uint8_t& byte7) {
  const size_t point = version.find('.');
  if (point == std::string::npos || point == 0 || point > 3 || point + 1 >= version.size()) return false;
  const std::string whole = version.substr(0, point), part = version.substr(point + 1);
  for (char c : whole)
    if (c < '0' || c > '9') return false;
  if (part.size() > 2) return false;
  for (char c : part)
    if (c < '0' || c > '9') return false;
  const int fraction = std::atoi(part.c_str());
  if (fraction > 15) return false;
  byte6 = static_cast<uint8_t>(((whole.back() - '0') << 4) | fraction);
  const std::string rest = whole.substr(0, whole.size() - 1);
  byte7 = rest.empty() ? 0 : static_cast<uint8_t>(std::strtoul(rest.c_str(), nullptr, 16));
  return true;
}

std::vector<uint8_t> IdentificationData(const Identity& id, uint16_t day, uint16_t units) {
  namespace at = link::protocol::id;
  std::vector<uint8_t> d(at::kLength, 0);
  d[at::kDay] = static_cast<uint8_t>(day & 0xFF);
  d[at::kDay + 1] = static_cast<uint8_t>(day >> 8);
  d[at::kTime] = static_cast<uint8_t>(units & 0xFF);
  d[at::kTime + 1] = static_cast<uint8_t>(units >> 8);
  d[at::kFlags] = id.Flags;
  d[at::kModel] = id.Model;
  // A version text that is refused leaves both bytes at the zero they were filled with.
  VersionBytes(id.Version, d[at::kVersionLow], d[at::kVersionHigh]);
  d[at::kTrunks] = id.Trunks;
  d[at::kExtensions] = id.Extensions;
  d[at::kBytePause] = id.BytePause;
  d[at::kUnitSeconds] = id.UnitSeconds;
  d[at::kFactory] = static_cast<uint8_t>(id.FactoryNumber & 0xFF);
  d[at::kFactory + 1] = static_cast<uint8_t>(id.FactoryNumber >> 8);
  if (!id.Name.empty()) {
    d.insert(d.end(), id.Name.begin(), id.Name.end());
    d.push_back(0);
  }
  // The length has to fit one byte, so a very long name is cut and then loses its terminating
  // zero.
  if (d.size() > 255) d.resize(255);
  return d;
}

}  // namespace kvt::sim
