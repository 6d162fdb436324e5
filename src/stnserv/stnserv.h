// The service program's program-wide objects, handed to each of its steps.
#pragma once

#include <cstdint>
#include <string>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "link/station_link.h"

namespace kvt::stnserv {

class RecordWriter;

// Place name of every error the service program raises itself.
inline constexpr const char* kProgramName = "Stnserv";

struct Stnserv {
  common::ErrReport& Err;
  common::CmdLineOpts& Opts;
  link::StationLink& Link;
  common::TablesCfg& Cfg;
  common::ColorSets& Colors;

  // Kept from the identification for the status line and the download.
  uint8_t StationMask = 0;
  int16_t StationCount = 0;
  int IdentificationLength = 0;  // bytes of the identification answer

  bool ExtraCheck = false;     // settings line 29: store each record with open/close
  std::string OutName;         // CP866 DOS name of the output file (step 10)
  int16_t OutputKind = 0;      // /b value
  std::string UnkeptArgument;  // UTF-8: the first argument without a CP866 form

  // The output of the download in progress (null between downloads), which
  // the exit routine's clean-up closes.
  RecordWriter* ActiveWriter = nullptr;
};

}  // namespace kvt::stnserv
