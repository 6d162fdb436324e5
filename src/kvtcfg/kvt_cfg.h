// The settings editor's program-wide objects, handed to each of its steps.
#pragma once

#include <string>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "kvtcfg/form_buffers.h"

namespace kvt::kvtcfg {

// Place name of the editor's own toolkit failures.
inline constexpr const char* kProgramName = "Kvt_cfg";

// The billing program whose settings the second form edits; only its presence counts.
inline constexpr const char* kBillingProgram = "baza\\STNBILL.exe";

struct KvtCfg {
  common::ErrReport& Err;
  common::CmdLineOpts& Opts;
  common::TablesCfg& Cfg;
  common::ColorSets& Colors;
  FormBuffers Bufs{};
  std::string UnkeptArgument{};  // UTF-8: the first argument without a CP866 form
};

}  // namespace kvt::kvtcfg
