// A settings file of one station for the programs run as processes: short
// enough that the billing form's station table fits in a glance.
#pragma once

#include <string>

#include "e2e/e2e_rig.h"
#include "text/cp866.h"

namespace kvt::e2e {

inline const Strings kOneStationSettings = {"1  ",  "BAZA\\KVT_ATS.DAT",
                                            "0",    "2",
                                            "1  A", "0",
                                            "0",    "1",
                                            "0",    "9",
                                            "17",   "23",
                                            "7",    "21",
                                            "2.50", "1.10",
                                            "0.80", "1.40",
                                            "1.20", "0.70",
                                            "1.00", "1.00",
                                            "1.00", "LPT1",
                                            "",     "0.0",
                                            "1",    "1",
                                            "0"};

// The file of these lines (UTF-8, written in CP866), CR LF each, then "%".
inline std::string CfgFile(const Strings& lines = kOneStationSettings) {
  std::string file;
  for (const std::string& l : lines) file += text::FromUtf8(l) + "\r\n";
  return file + "%\r\n";
}

}  // namespace kvt::e2e
