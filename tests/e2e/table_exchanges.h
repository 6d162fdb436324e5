// The virtual exchanges of each software version the table tests run
// against, and the requests of the programming program's table transfers as
// the virtual exchange logs them ("08", "89"), for the tests that check what
// a program asked of the exchange.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "e2e_rig.h"

namespace kvt::e2e {

inline Strings Hex(int from, int count) {
  Strings out;
  for (int i = 0; i < count; ++i) {
    char h[16];
    std::snprintf(h, sizeof h, "%02X", (from + i) & 0xFF);
    out.push_back(h);
  }
  return out;
}

inline Strings Concat(std::initializer_list<Strings> parts) {
  Strings out;
  for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Version {
  const char* text;
  Strings options;  // of stnsim
  int trunks, extensions;
};

inline const Version kVersions[] = {
    {"10.2", {"--version", "10.2", "--trunks", "5", "--extensions", "16", "--flags", "1"}, 5, 16},
    {"12.1", {"--version", "12.1", "--trunks", "4", "--extensions", "20"}, 4, 20},
    {"12.2", {"--version", "12.2", "--flags", "1"}, 6, 32},
};

// Requests after the speed probes and the first identification.
inline Strings TableRequests(const Exchange& x) {
  Strings r = x.Requests();
  const auto id = std::find(r.begin(), r.end(), "01");
  return id == r.end() ? Strings{} : Strings(id + 1, r.end());
}

inline Strings ReadRequests(int trunks, int extensions) {
  return Concat({{"08", "09", "0A"}, Hex(0x18, trunks), Hex(0x10, 7), Hex(0x20, extensions), Hex(0x0C, 4)});
}

inline Strings WriteRequests(int trunks, int extensions) {
  return Concat({{"08", "89", "8A"}, Hex(0x98, trunks), Hex(0x90, 7), Hex(0xA0, extensions), Hex(0x8C, 4)});
}

}  // namespace kvt::e2e
